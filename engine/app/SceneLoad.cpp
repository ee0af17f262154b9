#include "engine/app/SceneLoad.h"

#include <algorithm>
#include <exception>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/assets/Assets.h"
#include "engine/assets/DataError.h"
#include "engine/assets/Templates.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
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

// A template's tree with its root inactive: built and set up, nothing in it awake. Returns the
// root and tells whether its template made it active.
Object* SpawnAsleep(Templates& templates, Scene& scene, const std::string& name, bool& activeInTemplate) {
    scene.BeginConstruction();
    try {
        Object* object = templates.Spawn(name);
        activeInTemplate = object->ActiveSelf();
        object->SetActive(false);
        scene.EndConstruction(nullptr);
        return object;
    } catch (...) {
        scene.EndConstruction(nullptr);
        throw;
    }
}

// What a tree asleep reads as it wakes: the models its renderers draw and its animators'
// controllers (with their clips). Inactive parts count too: the scene reads what they show as it
// starts (a screen shown later, say), so that showing them never waits for a file.
using TreeRead = SceneLoad::TreeRead;

// Each once, in tree order.
void CollectReads(const Object& object, std::vector<TreeRead>& reads) {
    auto add = [&reads](TreeRead read) {
        if (!read.name.empty() && std::find(reads.begin(), reads.end(), read) == reads.end()) reads.push_back(std::move(read));
    };
    for (const MeshRenderer* renderer : object.GetComponents<MeshRenderer>()) add({false, renderer->ModelName()});
    for (const Animator* animator : object.GetComponents<Animator>()) add({true, animator->controllerName});
    for (const auto& child : object.Children()) CollectReads(*child, reads);
}

std::vector<TreeRead> ReadsOf(const Object& root) {
    std::vector<TreeRead> reads;
    CollectReads(root, reads);
    return reads;
}

// Reads one ahead. A broken one is left for its renderer or animator to report when it wakes.
void ReadOne(Assets& assets, const TreeRead& read) {
    try {
        if (read.controller)
            assets.Load<AnimatorController>("Animators/" + read.name);
        else
            assets.Load<Model>(read.name);
    } catch (const std::exception&) {
        // Reported as it wakes.
    }
}

}  // namespace

SceneLoad::~SceneLoad() {
    // A load replaced before it came in leaves nothing behind.
    if (Object* object = root.Get(); object && !done) scene->Destroy(object);
}

float SceneLoad::Progress() const {
    if (done) return failed ? 0.0f : 1.0f;
    if (!planned) return 0.0f;
    // Exactly the held value once all is done: waiters compare against it. Before that it counts
    // the files read, the last one's share standing for the tree and the work ahead.
    if (Ready()) return HELD_PROGRESS;
    const size_t counted = std::min(reads, totalReads - 1);
    return HELD_PROGRESS * static_cast<float>(counted) / static_cast<float>(totalReads);
}

bool SceneLoad::Ready() const {
    return built && reads >= totalReads && stepsDone == steps.size() && treeReadsDone == treeReads.size();
}

void SceneLoad::Prepare(std::function<void()> step) {
    steps.push_back([step = std::move(step)](Assets&, Templates&, Scene&) { step(); });
}

void SceneLoad::Warm(std::string name) {
    steps.push_back([name = std::move(name)](Assets& assets, Templates& templates, Scene& scene) {
        bool active = true;
        Object* object = SpawnAsleep(templates, scene, name, active);
        const std::vector<TreeRead> reads = ReadsOf(*object);
        scene.DestroyImmediate(object);
        for (const TreeRead& read : reads) ReadOne(assets, read);
    });
}

void SceneLoad::Plan(Assets& assets) {
    planned = true;
    auto document = assets.LoadJson(templateName);
    if (!document) throw DataError(assets.DisplayName(templateName), "", "no such template");
    // Nested templates first (in the order they appear, each once), then the preload folders.
    std::set<std::string> seen{templateName};
    std::vector<Nested> queue;
    CollectNested(*document, assets.DisplayName(templateName), "", queue);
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
    DataReader reader(*document, assets.DisplayName(templateName), {}, &assets);
    reader.ForEach("preload", [&](const DataReader& folder) {
        const auto names = assets.List(folder.As<std::string>());
        for (const auto& name : names)
            if (seen.insert(name).second) toRead.push_back(name);
    }, true);
    // The template itself counts as the first read.
    totalReads = toRead.size() + 1;
    reads = 1;
}

// A build that fails is kept for the moment the tree would have come in.
void SceneLoad::Build(Templates& templates, Scene& scene) {
    built = true;
    this->scene = &scene;
    try {
        Object* object = SpawnAsleep(templates, scene, templateName, rootActive);
        root = object;
        treeReads = ReadsOf(*object);
    } catch (const std::exception&) {
        buildError = std::current_exception();
    }
}

// The tree wakes as a spawn wakes it: all of it active first, then every component in tree
// order. Then the old roots go, and only those: the new scene may have spawned roots of its own.
void SceneLoad::Activate(Scene& scene) {
    if (buildError) std::rethrow_exception(buildError);
    Object* object = root.Get();
    if (!object) throw std::runtime_error("its tree was destroyed before it came in");
    std::vector<Ref<Object>> oldRoots;
    for (const auto& other : scene.Roots())
        if (other.get() != object) oldRoots.emplace_back(other.get());
    scene.BeginConstruction();
    object->SetActive(rootActive);
    scene.EndConstruction(object);
    for (const auto& old : oldRoots)
        if (Object* stale = old.Get()) scene.DestroyImmediate(stale);
}

bool SceneLoad::Advance(Assets& assets, Templates& templates, Scene& scene) {
    if (done) return false;
    try {
        if (!planned) {
            Plan(assets);
            return true;
        }
        if (!Ready()) {
            if (!built) Build(templates, scene);
            for (int i = 0; i < FILES_PER_FRAME && reads < totalReads; ++i) {
                assets.LoadJson(toRead[reads - 1]);
                ++reads;
            }
            for (int i = 0; i < TREE_READS_PER_FRAME && treeReadsDone < treeReads.size(); ++i)
                ReadOne(assets, treeReads[treeReadsDone++]);
            for (int i = 0; i < STEPS_PER_FRAME && stepsDone < steps.size(); ++i) {
                try {
                    steps[stepsDone](assets, templates, scene);
                } catch (const std::exception&) {
                    // Let go (see Prepare).
                }
                ++stepsDone;
            }
            // Allowed from the start, the load comes in at the step that finishes it.
            if (!Ready()) return true;
        }
        if (!allowActivation) return true;
        Activate(scene);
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
