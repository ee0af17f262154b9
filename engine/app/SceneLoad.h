#pragma once
// SceneLoad: a scene template brought in over several frames, replacing the scene when it is
// ready and allowed to take over.
//
// The load reads the template and the templates it nests, then builds its tree inactive, so that
// nothing in it wakes and the current scene goes on as it was. From then on each frame reads its
// share of the files in the folders the root names under "preload", a few of the models and
// animator controllers the tree reads as it wakes (inactive parts too, which the scene shows
// later), and does a few of the caller's steps of work ahead (see Prepare and Warm).
// Progress runs from 0 to 0.9 while all that goes on; with activation held back it stays at 0.9
// once it is all done. When activation is allowed, the next frame's load step wakes the tree as a
// spawn would (every object active before the first Awake, then in tree order) and then destroys
// the roots that were there before it at once: progress is then 1 and the load is done. A broken
// file ends the load with an error logged, and the current scene stays; a tree that cannot be
// built says so when it would have come in, so the screen before it looks the same either way.
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Ref.h"

namespace Engine {

class Assets;
class Object;
class Templates;
class Scene;

class SceneLoad {
public:
    // While loading, a progress below this; the held load waits here.
    static constexpr float HELD_PROGRESS = 0.9f;
    // Each frame's share of the work. The bar of a loading screen moves by time, so fewer frames
    // of more work each bring the scene in sooner where frames are slow. The bar never runs ahead
    // of the files read, and a level's file reads in a fraction of a millisecond: the campaign's
    // files come in a few frames, and the bar does not wait on them after the slow frame that
    // builds the tree.
    static constexpr int FILES_PER_FRAME = 128;
    static constexpr int STEPS_PER_FRAME = 6;
    static constexpr int TREE_READS_PER_FRAME = 3;

    explicit SceneLoad(std::string templateName) : templateName(std::move(templateName)) {}
    ~SceneLoad();
    SceneLoad(const SceneLoad&) = delete;
    SceneLoad& operator=(const SceneLoad&) = delete;

    const std::string& TemplateName() const { return templateName; }
    float Progress() const;
    bool IsDone() const { return done; }
    bool Failed() const { return failed; }
    bool AllowSceneActivation() const { return allowActivation; }
    void SetAllowSceneActivation(bool allow) { allowActivation = allow; }

    // Work of the caller's done ahead while the load goes on, a few steps a frame, counted in the
    // progress: reading what the new scene reads once it runs, say. Given before the load's
    // first frame. A step that fails is let go: the scene meets the same fault when it reads
    // that for itself, and reports it then.
    void Prepare(std::function<void()> step);
    // A template the new scene spawns once it runs (a car, say): a step that builds it once
    // inactive, reads what it reads as it wakes (models, animator controllers) and throws it away.
    void Warm(std::string templateName);

    // A file the tree reads as it wakes: a model its renderers draw, a controller its animators
    // play.
    struct TreeRead {
        bool controller;  // else a model
        std::string name;
        bool operator==(const TreeRead&) const = default;
    };

    // One frame's loading step (the app calls it); true while the load goes on.
    bool Advance(Assets& assets, Templates& templates, Scene& scene);

private:
    void Plan(Assets& assets);
    void Build(Templates& templates, Scene& scene);
    void Activate(Scene& scene);
    bool Ready() const;

    std::string templateName;
    std::vector<std::string> toRead;  // resource names still to read, in order
    size_t totalReads = 0;
    size_t reads = 0;
    std::vector<std::function<void(Assets&, Templates&, Scene&)>> steps;
    size_t stepsDone = 0;
    std::vector<TreeRead> treeReads;  // what the tree reads as it wakes, each once
    size_t treeReadsDone = 0;
    bool planned = false;
    bool built = false;
    Scene* scene = nullptr;  // where the tree was built
    Ref<Object> root;        // the tree built inactive
    bool rootActive = true;  // as its template has it
    std::exception_ptr buildError;
    bool allowActivation = true;
    bool done = false;
    bool failed = false;
};

}  // namespace Engine
