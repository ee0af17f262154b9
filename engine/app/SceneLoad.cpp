#include "engine/app/SceneLoad.h"

#include <algorithm>
#include <exception>
#include <set>

#include "engine/assets/Assets.h"
#include "engine/assets/DataError.h"
#include "engine/assets/Templates.h"
#include "engine/core/Log.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Scene.h"

namespace Engine {
namespace {

// The templates a template nests, anywhere in its tree.
void CollectNested(const Json& node, std::vector<std::string>& out) {
    if (node.is_object()) {
        if (auto it = node.find("template"); it != node.end() && it->is_string()) out.push_back(it->get<std::string>());
        for (const auto& [key, value] : node.items()) CollectNested(value, out);
    } else if (node.is_array()) {
        for (const auto& value : node) CollectNested(value, out);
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
    std::vector<std::string> queue;
    CollectNested(*root, queue);
    for (size_t i = 0; i < queue.size(); ++i) {
        if (!seen.insert(queue[i]).second) continue;
        toRead.push_back(queue[i]);
        auto nested = assets.LoadJson(queue[i]);
        if (!nested) throw DataError(assets.DisplayName(queue[i]), "", "no such template");
        CollectNested(*nested, queue);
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
        return false;
    }
}

}  // namespace Engine
