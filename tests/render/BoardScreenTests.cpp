// The board in a real window, through the game camera: a filled 6 x 10 board
// (screenshots/board.png) and shipped levels of every size (screenshots/board-level<N>.png).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/GameEvents.h"
#include "board/LevelSenario.h"
#include "core/GameBoot.h"
#include "core/PrefsBrain.h"
#include "engine/app/App.h"
#include "engine/app/GlfwPlatform.h"
#include "engine/assets/DataReader.h"
#include "engine/core/Random.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/ui/RectTransform.h"
#include "support/StandInCars.h"
#include "support/Pixels.h"
#include "support/TestSupport.h"
#include "support/WindowApp.h"

namespace GAME::Scripts {
namespace {

using TestSupport::Rgb;

class BoardScreenTest : public ::testing::Test {
protected:
    // Starts the game in a window on the test's copy of the data, the fill seeded.
    void Start(uint64_t seed, int levelIndex = 0, Engine::Vec2i size = {540, 960}) {
        std::string whyNot;
        app = TestSupport::OpenWindowApp("Siren Grid board", world.DataFolder(), user.Path(), &whyNot, size);
        ASSERT_TRUE(app) << "cannot open a window: " << whyNot;
        renderer = dynamic_cast<Engine::GlRenderer*>(&app->GetRenderer());
        ASSERT_TRUE(renderer);
        TestSupport::StandInCars::Register(app->GetRegistry());
        app->GetPrefs().SetInt(Quillmoor::Core::PrefsBrain::KEY_LEVELINDEX, levelIndex);
        app->GetPrefs().SetInt(Quillmoor::Core::PrefsBrain::KEY_LEVELNUM, levelIndex + 1);
        Engine::Random::Seed(seed);
        Quillmoor::Core::BootGame(*app);
        for (int i = 0; i < 30; ++i) app->Frame();  // the main menu gives way, the slide is over
    }
    void Capture(const std::string& name) {
        renderer->RenderFrame(app->GetScene(), app->GetUiDrawList(), app->GetPlatform().FramebufferSize());
        TestSupport::SaveFrame(*renderer, frame, name);
    }
    Rgb AtWorld(const Engine::Vec3& world) const {
        const Engine::Vec3 screen = Engine::Camera::Main()->WorldToScreenPoint(world, {frame.width, frame.height});
        return TestSupport::PixelAt(frame, Engine::Vec2(screen));
    }

    TestSupport::GameWorld world;
    TestSupport::TempFolder user{"board-screen"};
    std::unique_ptr<Engine::App> app;
    Engine::GlRenderer* renderer = nullptr;
    Engine::Bitmap frame;
};

TEST_F(BoardScreenTest, AFilledSixByTenBoardReadsAtAGlance) {
    world.WriteData("Levels/Board_Big", R"({
      "name": "Level_Big",
      "components": [{"type": "LevelSenario"}, {"type": "BoardLayout", "areas": [{
        "rows": [
          ".  .  .  #  .  .",
          "R4 .  .  .  .  B4",
          ".  .  x  .  .  .",
          "G3 .  .  .  #  Y3",
          ".  .  .  .  .  .",
          "R2 B2 .  .  G2 Y2",
          ".  .  .  x  .  .",
          "R1 B1 G1 Y1 .  .",
          ".  .  .  .  .  .",
          ".  .  .  A  .  ."
        ],
        "spaceColumn": 2.4, "spaceRow": 3.4}]}]})");
    world.WriteData("Levels/Level_Big", R"({
      "levelNameType": "Id", "levelName": "Level_Big", "prefab": "Levels/Board_Big",
      "usableColors": ["Red", "Blue", "Green", "Yellow"], "usableTypes": ["Level1", "Level2", "Level3"],
      "emergencyCarStartPoint": [3, 9], "yCoordsSafeAreaStart": 8, "minSpaceCount": [6, 9], "maxMoveCount": 30})");
    world.WriteData("Level Settings", R"({"Levels": ["Levels/Level_Big"]})");
    Start(11);
    ASSERT_TRUE(LevelSenario::Instance());
    CarSlotsBrain& area = *LevelSenario::Instance()->firstArea;
    Capture("board");

    // The board's lot and kerbs are one batch, its flat marks another, the shadows one, the UI
    // one, and the cars one per kind of model (here 12 colour and level pairs and the ambulance).
    EXPECT_LE(renderer->Stats().drawCalls, 4u + 16u + 1u);
    const Engine::Vec3 front = area.SlotAt({0, 0})->GetTransform().Position();
    const Rgb stripe = AtWorld({-area.spaceColumn * 2.5f - 0.45f, 0.0f, front.z + area.spaceRow * 0.5f + 0.7f});
    EXPECT_GT(stripe.r, 150);
    EXPECT_GT(stripe.g, 110);
    EXPECT_LT(stripe.b, 90) << "the front line's yellow";
    const Rgb barred = AtWorld(area.SlotAt({3, 0})->GetTransform().Position() + Engine::Vec3(0, 0.14f, 0));
    EXPECT_GT(barred.r, barred.g + 60) << "the barred slot's red";
}

// The ambulance mid-way through a sideways step, its body leaning into the turn, and on the
// straight step after it, one of its lamps lit (screenshots/ambulance-turn.png, -straight.png).
TEST_F(BoardScreenTest, TheAmbulanceOnItsWay) {
    world.WriteData("Levels/Board_Drive", R"({
      "name": "Level_Drive",
      "components": [{"type": "LevelSenario"}, {"type": "BoardLayout", "areas": [{
        "rows": ["R1 x  B1 G1", "B1 x  G1 R1", "G1 x  R1 B1", "R2 x  B2 G2", "x  x  B1 x", "x  x  A  x"],
        "spaceColumn": 2.4, "spaceRow": 3.4}]}]})");
    world.WriteData("Levels/Level_Drive", R"({
      "levelNameType": "Id", "levelName": "Level_Drive", "prefab": "Levels/Board_Drive",
      "usableColors": ["Red"], "usableTypes": ["Level1"], "emergencyCarStartPoint": [2, 5],
      "yCoordsSafeAreaStart": 0, "minSpaceCount": [0, 1], "maxMoveCount": 30})");
    world.WriteData("Level Settings", R"({"Levels": ["Levels/Level_Drive"]})");
    Start(3);
    for (int i = 0; i < 90; ++i) app->Frame();  // the entry drive
    GameEvents::OnCarMoveEnd.Raise();            // the left lane is open: a sideways step
    for (int i = 0; i < 20; ++i) app->Frame();
    Capture("ambulance-turn");
    for (int i = 0; i < 40; ++i) app->Frame();
    Capture("ambulance-straight");
    EXPECT_EQ(LevelSenario::Emergency->mySlot->myCoords.x, 1) << "it took the left lane";
}

// Shipped levels of every size as the player first sees them: the first tutorial, the first
// campaign level with its second area, a patrol, a road car crossing the exit road a few
// seconds on, a 6 x 8 board, the 6 x 10 boards, a tall 6 x 11 board whose front rows stop the
// camera, the 7 x 10 and 7 x 11 boards and the last level (screenshots/board-level<N>.png).
// Each board's four corner slots are in the frame. SG_LEVEL_SHOTS=all shoots every level of
// the campaign instead, to look at a new chapter board by board.
TEST_F(BoardScreenTest, TheShippedLevels) {
    struct Shot {
        int levelIndex;
        int moreFrames;
        std::string file;
    };
    std::vector<Shot> shots = {{0, 0, "board-level1"},     {2, 0, "board-level3"},     {6, 0, "board-level7"},
                               {5, 230, "board-level6"},   {14, 0, "board-level15"},   {23, 0, "board-level24"},
                               {29, 0, "board-level30"},   {51, 0, "board-level52"},   {61, 0, "board-level62"},
                               {101, 0, "board-level102"}, {149, 0, "board-level150"}};
    if (const char* all = std::getenv("SG_LEVEL_SHOTS"); all && std::string(all) == "all") {
        shots.clear();
        std::ifstream file(world.DataFolder() / "Level Settings.json");
        const Engine::Json settings = Engine::Json::parse(file);
        for (int i = 0; i < static_cast<int>(settings.at("Levels").size()); ++i)
            shots.push_back({i, 0, "board-level" + std::to_string(i + 1)});
    }
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.file);
        app.reset();
        Start(4, shot.levelIndex);
        ASSERT_TRUE(LevelSenario::Instance());
        for (int i = 0; i < shot.moreFrames; ++i) app->Frame();
        Capture(shot.file);
        EXPECT_TRUE(LevelSenario::Emergency);
        const CarSlotsBrain& area = *LevelSenario::Instance()->firstArea;
        const Engine::Vec2i corners[] = {
            {0, 0}, {area.columnCount - 1, 0}, {0, area.rowCount - 1}, {area.columnCount - 1, area.rowCount - 1}};
        for (const Engine::Vec2i& corner : corners) {
            const Engine::Vec3 screen = Engine::Camera::Main()->WorldToScreenPoint(
                area.SlotAt(corner)->GetTransform().Position(), {frame.width, frame.height});
            EXPECT_TRUE(screen.x > 0 && screen.x < frame.width && screen.y > 0 && screen.y < frame.height)
                << "slot (" << corner.x << ", " << corner.y << ") is off the screen at " << screen.x << ", "
                << screen.y;
        }
    }
}

// The biggest board (6 x 10 with a second lot) and the first level on a 9:16 phone, a tall
// 9:19.5 phone as narrow as phones come (360 pixels) and a 3:4 tablet, once the ambulance
// stands in its slot (screenshots/framing-level<N>-<shape>.png): every slot of the lot in play
// lies on the screen, below the HUD's top bar and above the city button's top where it shows.
TEST_F(BoardScreenTest, TheBoardIsFramedOnEveryScreenShape) {
    struct Shot {
        int levelIndex;
        Engine::Vec2i size;
        const char* file;
    };
    const Shot shots[] = {{0, {540, 960}, "framing-level1-9x16"},    {0, {360, 780}, "framing-level1-9x19.5"},
                          {0, {720, 960}, "framing-level1-3x4"},     {23, {540, 960}, "framing-level24-9x16"},
                          {23, {360, 780}, "framing-level24-9x19.5"}, {23, {720, 960}, "framing-level24-3x4"}};
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.file);
        app.reset();
        Start(4, shot.levelIndex, shot.size);
        ASSERT_TRUE(LevelSenario::Instance());
        ASSERT_EQ(app->GetPlatform().FramebufferSize(), shot.size) << "the window has the size asked for";
        for (int i = 0; i < 90; ++i) app->Frame();  // the entry drive is over
        Capture(shot.file);
        const auto shown = [this](const char* name) {
            Engine::Object* object = app->GetScene().Find(name);
            return object ? object->GetComponent<Engine::RectTransform>() : nullptr;
        };
        ASSERT_TRUE(shown("TopBar"));
        const float barBottom = shown("TopBar")->ScreenRect().min.y;
        const float cityTop = shown("CityButton") ? shown("CityButton")->ScreenRect().Max().y : 0.0f;
        EXPECT_EQ(cityTop > 0.0f, shot.levelIndex >= 2) << "the city button shows from the third level on";
        ASSERT_GT(barBottom, frame.height * 0.5f) << "the bar is laid out at the top";
        const CarSlotsBrain& area = *LevelSenario::Instance()->firstArea;
        const Engine::Vec3 half(area.spaceColumn * 0.5f, 0.0f, area.spaceRow * 0.5f);
        for (const auto& slot : area.allSlots) {
            const Engine::Vec3 at = slot->GetTransform().Position();
            for (const Engine::Vec3 corner : {at - half, at + half, at + Engine::Vec3(half.x, 0, -half.z),
                                              at + Engine::Vec3(-half.x, 0, half.z)}) {
                const Engine::Vec3 screen = Engine::Camera::Main()->WorldToScreenPoint(corner, {frame.width, frame.height});
                EXPECT_TRUE(screen.x >= 0 && screen.x <= frame.width && screen.y >= cityTop && screen.y <= barBottom)
                    << "slot (" << slot->myCoords.x << ", " << slot->myCoords.y << ") reaches " << screen.x << ", "
                    << screen.y << " (the bar's bottom " << barBottom << ", the city button's top " << cityTop << ")";
            }
        }
    }
}

}  // namespace
}  // namespace GAME::Scripts
