#include "engine/app/SceneLoad.h"

#include <algorithm>
#include <exception>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/assets/DataError.h"
#include "engine/assets/Templates.h"
#include "engine/core/Log.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Scene.h"

namespace Engine {
namespace {

// A template that another one nests, and where: the file and the field path of its name.
struct Nested {
    std::string name;
    std::string file;
    std::string field;
};

// The templates a template nests, anywhere in its tree.
void CollectNested(const Json& node, const std::string& file, const std::string& path, std::vector<Nested>& out) {
    if (node.is_object()) {
        if (auto it = node.find("template"); it != node.end() && it->is_string())
            out.push_back({it->get<std::string>(), file, path.empty() ? "template" : path + ".template"});
        for (const auto& [key, value] : node.items())
            CollectNested(value, file, path.empty() ? key : path + "." + key, out);
    } else if (node.is_array()) {
        for (size_t i = 0; i < node.size(); ++i)
            CollectNested(node[i], file, path + "[" + std::to_string(i) + "]", out);
    }
}

}  // namespace

float SceneLoad::Progress() const {
    if (done) return failed ? 0.0f : 1.0f;
    if (!planned || totalReads == 0) return 0.0f;
    // Exactly the held value once everything is read: waiters compare against it.
    if (reads >= totalReads) return HELD_PROGRESS;
    return HELD_PROGRESS * static_cast<float>(reads) / static_cast<float>(totalReads);
}

void SceneLoad::Plan(Assets& assets) {
    planned = true;
    auto root = assets.LoadJson(templateName);
    if (!root) throw DataError(assets.DisplayName(templateName), "", "no such template");
    // Nested templates first (in the order they appear, each once), then the preload folders.
    std::set<std::string> seen{templateName};
    std::vector<Nested> queue;
    CollectNested(*root, assets.DisplayName(templateName), "", queue);
    for (size_t i = 0; i < queue.size(); ++i) {
        const std::string name = queue[i].name;
        if (!seen.insert(name).second) continue;
        toRead.push_back(name);
        auto nested = assets.LoadJson(name);
        if (!nested)
            throw DataError(queue[i].file, queue[i].field,
                            "no template named \"" + name + "\" (expected the file " + assets.DisplayName(name) + ")");
        CollectNested(*nested, assets.DisplayName(name), "", queue);
    }
    DataReader reader(*root, assets.DisplayName(templateName), {}, &assets);
    reader.ForEach("preload", [&](const DataReader& folder) {
        const auto names = assets.List(folder.As<std::string>());
        for (const auto& name : names)
            if (seen.insert(name).second) toRead.push_back(name);
    }, true);
    // The template itself counts as the first read.
    totalReads = toRead.size() + 1;
    reads = 1;
}

bool SceneLoad::Advance(Assets& assets, Templates& templates, Scene& scene) {
    if (done) return false;
    try {
        if (!planned) {
            Plan(assets);
            return true;
        }
        if (reads < totalReads) {
            for (int i = 0; i < FILES_PER_FRAME && reads < totalReads; ++i) {
                assets.LoadJson(toRead[reads - 1]);
                ++reads;
            }
            return true;
        }
        if (!allowActivation) return true;
        // The new scene comes up first, so that a spawn that fails leaves the old one standing;
        // then the old roots go, and only those: the new scene may have spawned roots of its own.
        std::vector<Ref<Object>> oldRoots;
        for (const auto& root : scene.Roots()) oldRoots.emplace_back(root.get());
        templates.Spawn(templateName);
        for (const auto& root : oldRoots)
            if (Object* object = root.Get()) scene.DestroyImmediate(object);
        done = true;
        return false;
    } catch (const std::exception& error) {
        Log::Error("Loading the scene \"" + templateName + "\" failed: " + error.what());
        done = failed = true;
        scene.OnFault.Raise(error);
        return false;
    }
}

}  // namespace Engine
