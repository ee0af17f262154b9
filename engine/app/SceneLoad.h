#pragma once
// SceneLoad: a scene template brought in over several frames, replacing the scene when it is
// ready and allowed to take over.
//
// The load reads the template, the templates it nests and the folders its root names under
// "preload", a few files per frame. Progress runs from 0 to 0.9 while it reads; with activation
// held back it stays at 0.9 once everything is read. When activation is allowed and the reading
// is done, the next frame's load step spawns the template and then destroys the roots that
// were there before it at once: progress is then 1 and the load is done. A broken file ends the load with an error
// logged; the current scene stays.
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class Assets;
class Templates;
class Scene;

class SceneLoad {
public:
    // While reading, a progress below this; the held load waits here.
    static constexpr float HELD_PROGRESS = 0.9f;
    static constexpr int FILES_PER_FRAME = 2;

    explicit SceneLoad(std::string templateName) : templateName(std::move(templateName)) {}

    const std::string& TemplateName() const { return templateName; }
    float Progress() const;
    bool IsDone() const { return done; }
    bool Failed() const { return failed; }
    bool AllowSceneActivation() const { return allowActivation; }
    void SetAllowSceneActivation(bool allow) { allowActivation = allow; }

    // One frame's loading step (the app calls it); true while the load goes on.
    bool Advance(Assets& assets, Templates& templates, Scene& scene);

private:
    void Plan(Assets& assets);

    std::string templateName;
    std::vector<std::string> toRead;  // resource names still to read, in order
    size_t totalReads = 0;
    size_t reads = 0;
    bool planned = false;
    bool allowActivation = true;
    bool done = false;
    bool failed = false;
};

}  // namespace Engine
