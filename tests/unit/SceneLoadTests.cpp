#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/app/HeadlessApp.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "support/TestSupport.h"

namespace Engine {
namespace {

class SceneLoadTest : public ::testing::Test {
public:
    SceneLoadTest() {
        folder.Write("data/Next.json", R"({ "name": "Next", "preload": ["Stuff/"],
            "children": [ { "template": "Part" }, { "template": "Part", "name": "Second" } ] })");
        folder.Write("data/Part.json", R"({ "name": "Part" })");
        for (int i = 0; i < 7; ++i) folder.Write("data/Stuff/File" + std::to_string(i) + ".json", "{}");
        folder.Write("data/Broken.json", R"({ "name": "Broken", "children": [ { "template": "Missing" } ] })");
        auto options = TestSupport::HeadlessOptions(folder.Path() / "data", folder.Path() / "user");
        app = std::make_unique<HeadlessApp>(std::move(options));
        app->GetScene().CreateObject("Boot");
    }
    std::string RootName() const {
        const auto& roots = app->GetScene().Roots();
        return roots.size() == 1 ? roots[0]->GetName() : "(" + std::to_string(roots.size()) + " roots)";
    }

    TestSupport::TempFolder folder{"sceneload"};
    std::unique_ptr<HeadlessApp> app;
};

TEST_F(SceneLoadTest, ReadsInStepsHoldsAtNineTenthsAndReplacesTheSceneWhenAllowed) {
    auto load = app->LoadSceneAsync("Next");
    load->SetAllowSceneActivation(false);
    float last = load->Progress();
    EXPECT_EQ(last, 0.0f);
    // Part once, then the seven preload files, two a frame: a handful of frames of reading.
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
