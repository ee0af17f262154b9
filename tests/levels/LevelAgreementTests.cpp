// The checker's plans win in the real game: a fill read off the headless game, its plan searched
// on copies of the board model, then the plan played through the game, one swipe whenever the
// board is idle. The game plays each swipe over many frames of animation and the checker at
// once, so after every swipe the game's live board must stand as the checker's position does,
// and the last swipe must win.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/BoardModel.h"
#include "board/CarSlot.h"
#include "board/ICar.h"
#include "board/LevelSenario.h"
#include "board/LiveBoard.h"
#include "core/GameBrain.h"
#include "emergency/Emergency.h"
#include "engine/core/Log.h"
#include "support/TestSupport.h"
#include "tools/levelcheck/BoardText.h"
#include "tools/levelcheck/FilledBoard.h"
#include "tools/levelcheck/GameFills.h"
#include "tools/levelcheck/PlanSearch.h"

namespace LevelCheck {
namespace {

using GAME::Board::BoardModel;
using GAME::Board::Coords;
using GAME::Board::Outcome;
using GAME::Scripts::LevelSenario;
using GAME::Scripts::LiveBoard;

// Two boards of our own beside the shipped levels without moving hazards: barred slots and
// cars up to level 4 (merges into vanishing pairs), and a second area behind a small first.
constexpr const char* BARRED_BOARD = R"({"name": "Barred", "components": [{"type": "LevelSenario"},
  {"type": "BoardLayout", "areas": [{"rows": [".  #  .  .", ".  .  .  #", "#  .  .  .", ".  .c .  .", "x  A  x  x"],
   "spaceColumn": 2.4, "spaceRow": 3.4}]}]})";
constexpr const char* BARRED_LEVEL = R"({"levelNameType": "Id", "levelName": "Barred", "prefab": "Levels/Check_Barred_Board",
  "usableColors": ["Red", "Blue"], "usableTypes": ["Level3", "Level4"], "emergencyCarStartPoint": [1, 4],
  "yCoordsSafeAreaStart": 3, "minSpaceCount": [1, 3], "maxMoveCount": 20})";
constexpr const char* TWO_AREA_BOARD = R"({"name": "TwoAreas", "components": [{"type": "LevelSenario"},
  {"type": "BoardLayout", "areas": [{"rows": [".  .  .", ".  .  .", "x  A  x"], "spaceColumn": 2.4, "spaceRow": 3.4},
   {"rows": ["B2 .  R1", ".  G1 .", "x  .  x"], "spaceColumn": 2.4, "spaceRow": 3.4, "origin": [0, 0, 14]}]}]})";
constexpr const char* TWO_AREA_LEVEL = R"({"levelNameType": "Id", "levelName": "TwoAreas", "prefab": "Levels/Check_Two_Board",
  "usableColors": ["Red", "Blue", "Green"], "usableTypes": ["Level1", "Level2", "Level3", "Level4"],
  "emergencyCarStartPoint": [1, 2], "yCoordsSafeAreaStart": 1, "minSpaceCount": [1, 2], "maxMoveCount": 20})";

// The ambulance alone behind one open slot of the front line.
constexpr const char* TRAP_BOARD = R"({"name": "Trap", "components": [{"type": "LevelSenario"},
  {"type": "BoardLayout", "areas": [{"rows": ["x  .  x", "x  A  x"], "spaceColumn": 2.4, "spaceRow": 3.4}]}]})";
constexpr const char* TRAP_LEVEL = R"({"levelNameType": "Id", "levelName": "Trap", "prefab": "Levels/Check_Trap_Board",
  "usableColors": ["Red"], "usableTypes": ["Level1"], "emergencyCarStartPoint": [1, 1],
  "yCoordsSafeAreaStart": 0, "minSpaceCount": [1, 1], "maxMoveCount": 5})";

// The area in play, its cells and the moves left.
std::string Picture(const BoardModel& position) {
    std::string text = "area " + std::to_string(position.AreaIndex()) + ", moves " + std::to_string(position.MovesLeft()) + "\n";
    for (const std::string& row : AreaRows(position)) text += row + "\n";
    return text;
}

const BoardModel& LiveModel() { return LevelSenario::Instance()->Live().Model(); }

// The car at `at` of the area in play swiped as the car selector swipes it.
void SwipeInGame(Coords at, Coords direction) {
    LevelSenario* senario = LevelSenario::Instance();
    GAME::Scripts::CarSlot* slot = senario->CurrentArea()->SlotAt(LiveBoard::ToVec(at));
    ASSERT_TRUE(slot && slot->myCar);
    senario->CheckCarAction(slot->myCar.Get(), LiveBoard::ToVec(direction));
}

class LevelAgreement : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The game's chatter while it plays 25 levels; its warnings and errors still show.
        printLevel = Engine::Log::PrintLevel();
        Engine::Log::SetPrintLevel(Engine::LogLevel::Warning);
        data = new TestSupport::TempFolder("levelcheck-data");
        std::filesystem::copy(TestSupport::GameDataFolder(), data->Path(), std::filesystem::copy_options::recursive);
        data->Write("Levels/Check_Barred_Board.json", BARRED_BOARD);
        data->Write("Levels/Check_Barred.json", BARRED_LEVEL);
        data->Write("Levels/Check_Two_Board.json", TWO_AREA_BOARD);
        data->Write("Levels/Check_Two.json", TWO_AREA_LEVEL);
        data->Write("Levels/Check_Trap_Board.json", TRAP_BOARD);
        data->Write("Levels/Check_Trap.json", TRAP_LEVEL);
        fills = new GameFills(data->Path());
    }
    static void TearDownTestSuite() {
        delete fills;
        delete data;
        Engine::Log::SetPrintLevel(printLevel);
    }

    Engine::HeadlessApp& App() { return fills->App(); }
    // No slot or car in an action and the ambulance standing.
    bool Idle() {
        for (auto* slot : App().GetScene().FindObjectsOfType<GAME::Scripts::CarSlot>())
            if (slot->isBusy) return false;
        for (auto* car : App().GetScene().FindObjectsOfType<GAME::Scripts::ICar>())
            if (car->isBusy) return false;
        for (auto* ambulance : App().GetScene().FindObjectsOfType<GAME::Scripts::Emergency>())
            if (ambulance->isMoving) return false;
        return true;
    }
    std::string State() {
        return Quillmoor::Core::GameBrain::Instance()->GetStateBrain().CurrentState()->Name();
    }

    static TestSupport::TempFolder* data;
    static GameFills* fills;
    static Engine::LogLevel printLevel;
};

TestSupport::TempFolder* LevelAgreement::data = nullptr;
GameFills* LevelAgreement::fills = nullptr;
Engine::LogLevel LevelAgreement::printLevel = Engine::LogLevel::Info;

TEST_F(LevelAgreement, PlansWinInTheGameSwipeBySwipe) {
    // Shipped levels without tutorial locks or moving hazards (a second area, no-entry slots,
    // placed cars) and two boards of this test.
    const std::vector<std::string> levels = {"Levels/Level_3", "Levels/Level_5", "Levels/Level_10", "Levels/Check_Barred",
                                             "Levels/Check_Two"};
    for (const std::string& level : levels)
        for (uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
            SCOPED_TRACE(level + " seed " + std::to_string(seed));
            const FilledBoard board = fills->Load(level, seed, true);
            const Plan plan = FindPlan(board);
            ASSERT_TRUE(plan.won) << Describe(board.shape);
            BoardModel position = board.Start();
            for (size_t i = 0; i < plan.swipes.size(); ++i) {
                const Swipe& swipe = plan.swipes[i];
                SCOPED_TRACE("swipe " + std::to_string(i + 1) + " at (" + std::to_string(swipe.at.x) + ", " +
                             std::to_string(swipe.at.y) + ") by (" + std::to_string(swipe.direction.x) + ", " +
                             std::to_string(swipe.direction.y) + ")");
                ASSERT_TRUE(App().StepUntil([&] { return Idle(); }, 600));
                ASSERT_NO_FATAL_FAILURE(SwipeInGame(swipe.at, swipe.direction));
                position.Play(swipe.at, swipe.direction);
                if (position.GetOutcome() == Outcome::Won) {
                    EXPECT_EQ(i + 1, plan.swipes.size()) << "the plan goes on past its win";
                    break;
                }
                ASSERT_TRUE(App().StepUntil([&] { return Idle(); }, 600));
                ASSERT_EQ(Picture(LiveModel()), Picture(position));
            }
            EXPECT_TRUE(position.GetOutcome() == Outcome::Won) << "the plan does not win on the checker's model";
            EXPECT_TRUE(App().StepUntil([&] { return State() == "LevelSuccessState"; }, 600)) << State();
        }
}

// The player drives the ambulance onto the front line itself: that wins nothing, and it stays
// there; driven back off it, it finds its way on and wins.
TEST_F(LevelAgreement, TheAmbulanceSwipedOntoTheFrontLineWinsOnlyOnceItDrivesThere) {
    const FilledBoard board = fills->Load("Levels/Check_Trap", 1, true);
    BoardModel position = board.Start();
    auto SwipeAmbulance = [&](Coords direction) {
        ASSERT_TRUE(App().StepUntil([&] { return Idle(); }, 600));
        const Coords at = position.Ambulance();
        ASSERT_NO_FATAL_FAILURE(SwipeInGame(at, direction));
        position.Play(at, direction);
    };
    SwipeAmbulance({0, -1});
    EXPECT_TRUE(position.GetOutcome() == Outcome::Undecided);
    EXPECT_TRUE(position.Ambulance() == (Coords{1, 0}));
    App().StepSeconds(3.0);
    EXPECT_EQ(State(), "GamePlayState");
    EXPECT_EQ(Picture(LiveModel()), Picture(position));

    SwipeAmbulance({0, 1});
    EXPECT_TRUE(position.GetOutcome() == Outcome::Won);
    EXPECT_TRUE(App().StepUntil([&] { return State() == "LevelSuccessState"; }, 600)) << State();
}

// A fill read twice with one seed is the same board; another seed gives another.
TEST_F(LevelAgreement, OneSeedOneFill) {
    const std::string first = Describe(fills->Load("Levels/Check_Barred", 11).shape);
    EXPECT_EQ(Describe(fills->Load("Levels/Check_Barred", 11).shape), first);
    EXPECT_NE(Describe(fills->Load("Levels/Check_Barred", 12).shape), first);
}

}  // namespace
}  // namespace LevelCheck
