#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/HeadlessApp.h"
#include "engine/app/SceneLoad.h"
#include "engine/assets/Assets.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "support/TestSupport.h"

namespace Engine {
namespace {

// Notes its object's name when it wakes and starts, and at the first Awake of all whether the
// whole tree was active already, as it is in a spawn.
class Waker : public Component {
public:
    static inline std::vector<std::string> journal;
    static inline bool treeActiveAtFirstAwake = false;

    void Awake() override {
        if (journal.empty()) treeActiveAtFirstAwake = App::Current().GetScene().Find("Last") != nullptr;
        journal.push_back(GetObject().GetName() + ".Awake");
    }
    void Start() override { journal.push_back(GetObject().GetName() + ".Start"); }
};

class SceneLoadTest : public ::testing::Test {
public:
    SceneLoadTest() {
        Waker::journal.clear();
        Waker::treeActiveAtFirstAwake = false;
        folder.Write("data/Woken.json", R"({ "name": "Woken", "components": [ { "type": "Waker" } ],
            "children": [ { "template": "Sleeper", "name": "First" }, { "template": "Sleeper", "name": "Last" } ] })");
        folder.Write("data/Sleeper.json", R"({ "name": "Sleeper", "components": [ { "type": "Waker" } ] })");
        folder.Write("data/Unbuildable.json", R"({ "name": "Unbuildable", "components": [ { "type": "Nope" } ] })");
        folder.Write("data/Next.json", R"({ "name": "Next", "preload": ["Stuff/"],
            "children": [ { "template": "Part" }, { "template": "Part", "name": "Second" } ] })");
        folder.Write("data/Part.json", R"({ "name": "Part" })");
        // One more preload file than a frame reads.
        for (int i = 0; i <= SceneLoad::FILES_PER_FRAME; ++i)
            folder.Write("data/Stuff/File" + std::to_string(i) + ".json", "{}");
        folder.Write("data/Broken.json", R"({ "name": "Broken", "children": [ { "template": "Missing" } ] })");
        auto options = TestSupport::HeadlessOptions(folder.Path() / "data", folder.Path() / "user");
        app = std::make_unique<HeadlessApp>(std::move(options));
        app->GetRegistry().Register<Waker>("Waker");
        app->GetScene().CreateObject("Boot");
    }
    // Steps a held load until its tree is built.
    void StepToHeld(SceneLoad& load) {
        for (int frames = 0; load.Progress() < SceneLoad::HELD_PROGRESS && frames < 100; ++frames) app->Step();
        ASSERT_FLOAT_EQ(load.Progress(), SceneLoad::HELD_PROGRESS);
    }
    // The scene as it shows: its active roots (a held load's tree waits inactive beside them).
    std::string RootName() const {
        std::vector<const Object*> shown;
        for (const auto& root : app->GetScene().Roots())
            if (root->ActiveSelf()) shown.push_back(root.get());
        return shown.size() == 1 ? shown[0]->GetName() : "(" + std::to_string(shown.size()) + " roots)";
    }

    TestSupport::TempFolder folder{"sceneload"};
    std::unique_ptr<HeadlessApp> app;
};

TEST_F(SceneLoadTest, ReadsInStepsHoldsAtNineTenthsAndReplacesTheSceneWhenAllowed) {
    auto load = app->LoadSceneAsync("Next");
    load->SetAllowSceneActivation(false);
    float last = load->Progress();
    EXPECT_EQ(last, 0.0f);
    // Part once, then the preload files, a frame's share at a time: more than one frame of reading.
    int frames = 0;
    while (load->Progress() < SceneLoad::HELD_PROGRESS && frames < 100) {
        app->Step();
        ++frames;
        EXPECT_GE(load->Progress(), last);
        last = load->Progress();
    }
    EXPECT_GT(frames, 2);
    EXPECT_FLOAT_EQ(load->Progress(), SceneLoad::HELD_PROGRESS);
    // Held: nothing changes however long it waits.
    app->Step(30);
    EXPECT_FALSE(load->IsDone());
    EXPECT_FLOAT_EQ(load->Progress(), SceneLoad::HELD_PROGRESS);
    EXPECT_EQ(RootName(), "Boot");

    load->SetAllowSceneActivation(true);
    app->Step();
    EXPECT_TRUE(load->IsDone());
    EXPECT_FLOAT_EQ(load->Progress(), 1.0f);
    EXPECT_EQ(RootName(), "Next");
    EXPECT_EQ(app->GetScene().Roots()[0]->Children().size(), 2u);
}

// The held tree is there all along, asleep: nothing of it wakes, starts or can be found until it
// comes in, and then it wakes as a spawn would, the whole tree active before the first Awake.
TEST_F(SceneLoadTest, AHeldSceneIsBuiltAsleepAndWakesAsASpawnWouldWhenItComesIn) {
    auto load = app->LoadSceneAsync("Woken");
    load->SetAllowSceneActivation(false);
    StepToHeld(*load);
    app->Step(30);
    EXPECT_EQ(app->GetScene().Roots().size(), 2u);
    EXPECT_EQ(RootName(), "Boot");
    EXPECT_TRUE(Waker::journal.empty());
    EXPECT_FALSE(app->GetScene().FindObjectOfType<Waker>());
    EXPECT_FALSE(app->GetScene().Find("Last"));

    load->SetAllowSceneActivation(true);
    app->Step();
    EXPECT_EQ(RootName(), "Woken");
    EXPECT_TRUE(Waker::treeActiveAtFirstAwake);
    EXPECT_EQ(Waker::journal, (std::vector<std::string>{"Woken.Awake", "First.Awake", "Last.Awake", "Woken.Start",
                                                        "First.Start", "Last.Start"}));
}

// The models and animator controllers the tree reads as it wakes are read while it is held, also
// those below an object its template made inactive (a screen shown later): coming in reads no file.
TEST_F(SceneLoadTest, AHeldLoadReadsWhatItsTreeReadsAsItWakesInactivePartsToo) {
    folder.Write("data/Models/Crate.json", R"({ "parts": [ { "shape": "Box", "size": [1, 1, 1] } ] })");
    folder.Write("data/Models/Sign.json", R"({ "parts": [ { "shape": "Box", "size": [1, 2, 1] } ] })");
    folder.Write("data/Clips/Idle.json", R"({ "length": 1 })");
    folder.Write("data/Animators/Idle.json", R"({ "states": [ { "name": "Idle", "clip": "Idle" } ] })");
    folder.Write("data/Yard.json", R"({ "name": "Yard", "children": [
        { "name": "Crate", "components": [ { "type": "MeshRenderer", "model": "Models/Crate" } ] },
        { "name": "Later", "active": false, "children": [
            { "name": "Sign", "components": [ { "type": "MeshRenderer", "model": "Models/Sign" },
                                              { "type": "Animator", "controller": "Idle" } ] } ] } ] })");
    Log::Capture capture;
    auto load = app->LoadSceneAsync("Yard");
    load->SetAllowSceneActivation(false);
    StepToHeld(*load);
    const size_t readWhileHeld = app->GetAssets().FileReads();
    load->SetAllowSceneActivation(true);
    app->Step();
    ASSERT_EQ(RootName(), "Yard");
    Object* later = TestSupport::FindIncludingInactive(app->GetScene(), "Later");
    ASSERT_TRUE(later);
    later->SetActive(true);
    app->Step();
    EXPECT_EQ(app->GetAssets().FileReads(), readWhileHeld);
    EXPECT_EQ(capture.Count(LogLevel::Error), 0u);
}

// A tree that cannot be built says so when it would have come in, not while the screen before it
// still shows, and nothing of it is left.
TEST_F(SceneLoadTest, ASceneThatCannotBeBuiltFailsWhenItWouldHaveComeIn) {
    Log::Capture capture;
    auto load = app->LoadSceneAsync("Unbuildable");
    load->SetAllowSceneActivation(false);
    StepToHeld(*load);
    app->Step(5);
    EXPECT_FALSE(load->IsDone());
    EXPECT_EQ(capture.Count(LogLevel::Error), 0u);
    EXPECT_EQ(app->GetScene().Roots().size(), 1u);

    load->SetAllowSceneActivation(true);
    app->Step();
    EXPECT_TRUE(load->Failed());
    EXPECT_EQ(RootName(), "Boot");
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Loading the scene \"Unbuildable\" failed: "));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "unknown component type \"Nope\""));
}

TEST_F(SceneLoadTest, ALoadReplacedWhileHeldLeavesNothingOfItsTree) {
    auto first = app->LoadSceneAsync("Woken");
    first->SetAllowSceneActivation(false);
    StepToHeld(*first);
    first.reset();
    auto second = app->LoadSceneAsync("Next");
    app->Step(10);
    EXPECT_TRUE(second->IsDone());
    EXPECT_EQ(app->GetScene().Roots().size(), 1u);
    EXPECT_EQ(RootName(), "Next");
    EXPECT_TRUE(Waker::journal.empty());
}

TEST_F(SceneLoadTest, ABrokenSceneIsLoggedAndTheCurrentSceneStays) {
    Log::Capture capture;
    auto load = app->LoadSceneAsync("Broken");
    app->Step(5);
    EXPECT_TRUE(load->IsDone());
    EXPECT_TRUE(load->Failed());
    EXPECT_EQ(RootName(), "Boot");
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Loading the scene \"Broken\" failed: " +
                                                      (folder.Path() / "data/Broken.json").generic_string() +
                                                      ": children[0].template: no template named \"Missing\""));
}

}  // namespace
}  // namespace Engine
