// The board on the real game scene: the layout a board file expands into, the puzzle's fill
// (placed cars, the ambulance, random cars, slots left empty, the safe rows, the draw order),
// the intro slide of the back row, the two areas, the camera's view of a whole board, and the
// errors of broken boards and levels. Cars are the stand-ins (support/StandInCars.h); Random
// is seeded before each boot so that every fill can be replayed.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/BoardLayout.h"
#include "board/GameEvents.h"
#include "board/LevelSenario.h"
#include "core/LevelBrain.h"
#include "core/Utilities.h"
#include "engine/assets/DataError.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "support/StandInCars.h"
#include "support/TestSupport.h"
#include "ui/UIBrain.h"

namespace GAME::Scripts {
namespace {

using Engine::Vec2i;
using Engine::Vec3;
using Json = nlohmann::json;

// One area of a board file. The spacings of 2.4 and 3.4 are the ones that the position checks
// below count with.
Json Area(std::vector<std::string> rows, const Json& extra = Json::object()) {
    Json area = {{"rows", rows}, {"spaceColumn", 2.4}, {"spaceRow", 3.4}};
    // A merge patch adds new fields and replaces those of the same name, so a test can both add an
    // "origin" and break a spacing. An array is replaced whole, not joined.
    area.merge_patch(extra);
    return area;
}

// The order of the two components in the file is the only thing layoutFirst changes;
// BoardLayoutOrder uses it to show that the result does not depend on which comes first.
Json Board(const std::vector<Json>& areas, bool layoutFirst = false) {
    const Json senario = {{"type", "LevelSenario"}};
    const Json layout = {{"type", "BoardLayout"}, {"areas", areas}};
    return {{"name", "Test_Level"}, {"components", layoutFirst ? Json{layout, senario} : Json{senario, layout}}};
}

// A 3 x 3 level: the ambulance in the middle of the back row, the back row safe.
Json Level(const Json& changes = Json::object()) {
    // The defaults leave rows 0 and 1 to the fill and keep row 2 free of random cars, so a plain 3
    // x 3 board has six slots for them. The empty range {0, 0} means that all six are filled,
    // unless a test changes it.
    Json level = {{"levelNameType", "Id"},          {"levelName", "Test_Level"},
                  {"prefab", "Levels/Test_Board"},  {"usableColors", {"Red", "Blue", "Green"}},
                  {"usableTypes", {"Level1", "Level2", "Level3"}},
                  {"emergencyCarStartPoint", {1, 2}}, {"yCoordsSafeAreaStart", 1},
                  {"minSpaceCount", {0, 0}},        {"maxMoveCount", 12}};
    // Arrays are replaced, not extended: a change of "usableColors" to just "Red" leaves no Blue
    // or Green behind.
    level.merge_patch(changes);
    return level;
}

// The fixture owns a data folder and the game booted from it. A test first writes its level with
// UseLevel, then calls Boot, then looks at the slots. Boot may be called again in the same test,
// and the files stay as written, so a loop over seeds writes its level only once.
class BoardTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestSupport::StandInCars::WriteTemplates(world.DataFolder());
        // These are just the defaults: a test that needs other rows calls UseCarRows again before
        // it boots, and the later write replaces this one.
        UseCarRows(TestSupport::StandInCars::CarRowsJson(), TestSupport::StandInCars::EmergencyRowsJson());
    }
    // Both arguments are pasted into the file as they are, so each must be a complete JSON array;
    // "[]" stands for a table without rows.
    void UseCarRows(const std::string& cars, const std::string& emergency) {
        world.WriteData("Global Settings", R"({"CarPrefabs": )" + cars + R"(, "EmergencyCarPrefabs": )" + emergency + "}");
    }
    // The game's one level: this board and this level data.
    void UseLevel(const Json& board, const Json& level = Level()) {
        // The file names are tied together: Level() names "Levels/Test_Board" as its prefab, and
        // the settings list "Levels/Test_Level". The errors that BrokenBoard expects quote the
        // same names, so a renamed file has to be renamed in all these places.
        world.WriteData("Levels/Test_Board", board.dump());
        world.WriteData("Levels/Test_Level", level.dump());
        world.WriteData("Level Settings", R"({"Levels": ["Levels/Test_Level"]})");
    }
    void Boot(uint64_t seed) {
        // Seeding comes directly before the boot, because the fill's draws must start at the head
        // of the seed's sequence. The draw-order test seeds the same way and replays them; a draw
        // made in between would shift every later one and break that test.
        Engine::Random::Seed(seed);
        world.Boot();
    }

    // The scenario is looked up at every call, so these helpers follow the latest boot. They need
    // a booted level, and a reference kept from one boot must not be used after the next.
    LevelSenario& Senario() { return *LevelSenario::Instance(); }
    CarSlotsBrain& First() { return *Senario().firstArea; }
    // The slot is dereferenced without a check, so the coordinates must lie inside the area's
    // grid. Without an area it means the first one.
    CarSlot& SlotAt(Vec2i at, CarSlotsBrain* area = nullptr) { return *(area ? area : &First())->SlotAt(at); }
    // Null when the slot is empty, which the tests use as the answer to whether a car stands
    // there.
    ICar* CarAt(Vec2i at, CarSlotsBrain* area = nullptr) { return SlotAt(at, area).myCar.Get(); }
    // The cars standing under the slot's object (a slot never holds more than one).
    size_t CarsUnder(CarSlot& slot) {
        // This counts through the object tree and not through myCar, so a second car, or one that
        // was spawned under the slot but never linked to it, shows up as a wrong count.
        std::vector<ICar*> cars;
        slot.GetObject().GetComponentsInChildren(cars);
        return cars.size();
    }
    size_t CarsInScene() { return world.App().GetScene().FindObjectsOfType<ICar>().size(); }
    std::string Describe(const ICar* car) {
        // An empty slot has a text of its own, so a comparison with an expected car fails with a
        // readable message instead of dereferencing null.
        if (!car) return "empty";
        return std::string(Engine::EnumName(car->carColor)) + " " + std::string(Engine::EnumName(car->carType));
    }

    TestSupport::GameWorld world;
};

// --- the layout --------------------------------------------------------------------------------

class BoardLayoutOrder : public BoardTest, public ::testing::WithParamInterface<bool> {};

// Whichever of the two components wakes first, the board is built before the fill and the same.
TEST_P(BoardLayoutOrder, ExpandsTheRowsIntoSlotsAtTheirPlaces) {
    // The first string is row 0, the front of the lot, and the last is the back row, so the "A" in
    // column 1 of the third string is the slot (1, 2) that Level() names as the start. The double
    // spaces only line the cells up.
    UseLevel(Board({Area({"c  .  #  .",  //
                          ".  xc .  .",  //
                          "x  A  .  ."},
                         Json::parse(R"({"patrols": [{"slots": [[0, 1], [1, 1], [2, 1]],
                                                      "template": "Obstacles/Cone"}]})"))},
                   GetParam()),
             Level({{"usableTypes", {"Level1"}}, {"usableColors", {"Red"}}}));
    Boot(1);
    CarSlotsBrain& area = First();
    ASSERT_EQ(area.rowCount, 3);
    ASSERT_EQ(area.columnCount, 4);
    EXPECT_FLOAT_EQ(area.spaceColumn, 2.4f);
    EXPECT_FLOAT_EQ(area.spaceRow, 3.4f);

    std::vector<Vec2i> listed;
    for (const auto& slot : area.allSlots) listed.push_back(slot->myCoords);
    std::vector<Vec2i> backToFront;
    // For this grid the list begins (0, 2), (1, 2), (2, 2), (3, 2), (0, 1) and ends with (3, 0).
    // The order matters beyond this test: the fill collects its candidates in it before the
    // shuffle, so another order would give other boards for the same seed.
    for (int y = 2; y >= 0; --y)
        for (int x = 0; x < 4; ++x) backToFront.push_back({x, y});
    EXPECT_EQ(listed, backToFront) << "allSlots: every slot once, the back row first";

    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            CarSlot& slot = SlotAt({x, y});
            EXPECT_EQ(slot.myCoords, Vec2i(x, y));
            EXPECT_EQ(slot.GetObject().GetName(), "Slot " + std::to_string(x) + "," + std::to_string(y));
            // The world position is read, so the area's own placement is tested along with the
            // slot's. Four columns put x at -3.6, -1.2, 1.2 and 3.6; three rows put z at 6.8 for
            // row 0, 3.4 for row 1 and 0 for the back row.
            const Vec3 at = slot.GetTransform().Position();
            // Centred on x = 0, the back row on z = 0, row 0 nearest +z, one spacing apart.
            EXPECT_NEAR(at.x, (x - 1.5f) * 2.4f, 1e-4f) << x << "," << y;
            EXPECT_NEAR(at.z, (2 - y) * 3.4f, 1e-4f) << x << "," << y;
        }

    struct Flags {
        Vec2i at;
        bool canSpawnOnAwake, canMoveCar, cameraFreePoint;
    };
    // One slot for each code in the rows above: "c" at (0, 0) only marks a camera point, "." at
    // (1, 0) is a plain slot, "#" at (2, 0) allows neither a random car nor a move, "xc" at (1, 1)
    // joins the two marks, and "x" at (0, 2) refuses a random car but still lets cars move
    // through.
    for (const Flags& f : {Flags{{0, 0}, true, true, true}, Flags{{1, 0}, true, true, false},
                           Flags{{2, 0}, false, false, false}, Flags{{1, 1}, false, true, true},
                           Flags{{0, 2}, false, true, false}}) {
        const CarSlot& slot = SlotAt(f.at);
        EXPECT_EQ(slot.canSpawnOnAwake, f.canSpawnOnAwake) << f.at.x << "," << f.at.y;
        EXPECT_EQ(slot.canMoveCar, f.canMoveCar) << f.at.x << "," << f.at.y;
        EXPECT_EQ(slot.cameraFreePoint, f.cameraFreePoint) << f.at.x << "," << f.at.y;
    }

    const BoardLayout* layout = Senario().GetObject().GetComponent<BoardLayout>();
    // This has to be an ASSERT: the next line takes the front of the list, which is undefined when
    // the list is empty.
    ASSERT_EQ(layout->Plans().front().patrols.size(), 1u);
    const PatrolChain& patrol = layout->Plans().front().patrols.front();
    EXPECT_EQ(patrol.slots, (std::vector<Vec2i>{{0, 1}, {1, 1}, {2, 1}}));
    EXPECT_EQ(patrol.templateName, "Obstacles/Cone");
    EXPECT_FALSE(Senario().secondArea);
}

INSTANTIATE_TEST_SUITE_P(ComponentOrder, BoardLayoutOrder, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "LayoutFirst" : "ScenarioFirst"; });

// --- the fill ------------------------------------------------------------------------------------

// Over many seeds: placed cars stay as placed and alone, the safe rows, "x" and "#" slots never
// get a car, every random car is of the level's kinds, and car and slot know each other.
TEST_F(BoardTest, TheFillKeepsItsRulesOverManySeeds) {
    // Eleven slots are open to random cars here: two in row 0, three in row 1, two in row 2 and
    // all four in row 3. The range {1, 3} leaves one or two of them empty, so most boards are
    // nearly full and a car in a forbidden slot would soon show.
    UseLevel(Board({Area({"G3 .  .  #",  //
                          ".  x  .  .",  //
                          ".  .  xc B1",  //
                          ".  .  .  .",  //
                          ".  A  .  ."})}),
             Level({{"emergencyCarStartPoint", {1, 4}}, {"yCoordsSafeAreaStart", 3}, {"minSpaceCount", {1, 3}}}));
    // The nine pairs of Level()'s three colours and three types, spelled as Describe spells them.
    // If those defaults change, this set must change with them.
    const std::set<std::string> usable = {"Red Level1", "Red Level2",   "Red Level3",  "Blue Level1", "Blue Level2",
                                          "Blue Level3", "Green Level1", "Green Level2", "Green Level3"};
    for (uint64_t seed = 1; seed <= 25; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Boot(seed);
        EXPECT_EQ(Describe(CarAt({0, 0})), "Green Level3");
        EXPECT_EQ(Describe(CarAt({3, 2})), "Blue Level1");
        // The first three are the "#", "x" and "xc" cells; the other three are the back row beside
        // the ambulance, which is kept free by the level and not by its cells.
        for (Vec2i never : {Vec2i{3, 0}, Vec2i{1, 1}, Vec2i{2, 2}, Vec2i{0, 4}, Vec2i{2, 4}, Vec2i{3, 4}})
            EXPECT_EQ(CarAt(never), nullptr) << never.x << "," << never.y;

        ICar* ambulance = LevelSenario::Emergency.Get();
        // The checks below dereference the ambulance, so the test stops here when there is none.
        ASSERT_TRUE(ambulance);
        CarSlot& start = SlotAt({1, 4});
        EXPECT_EQ(start.myCar.Get(), ambulance);
        // The link is kept on both sides, slot to car and car to slot, and the object tree must
        // agree with it. Each is checked by itself, because a spawn that sets only some of them
        // would still look right on the screen.
        EXPECT_EQ(ambulance->mySlot.Get(), &start);
        EXPECT_EQ(ambulance->carType, Enum_CarType::Emergency);
        EXPECT_EQ(ambulance->GetObject().GetParent(), &start.GetObject());
        EXPECT_NEAR(glm::length(ambulance->GetTransform().LocalPosition()), 0.0f, 1e-5f) << "standing in its slot";

        for (const auto& ref : First().allSlots) {
            CarSlot& slot = *ref;
            ICar* car = slot.myCar.Get();
            // The tree is compared with the link: a slot with myCar set has exactly one car below
            // it, and one without has none.
            EXPECT_EQ(CarsUnder(slot), car ? 1u : 0u) << slot.myCoords.x << "," << slot.myCoords.y;
            if (!car) continue;
            EXPECT_EQ(car->mySlot.Get(), &slot);
            EXPECT_EQ(car->GetObject().GetParent(), &slot.GetObject());
            // The ambulance is no usable type and would fail the lookup. The two placed cars come
            // from the board and not from the level's lists, and their exact kinds have been
            // checked above.
            if (car != ambulance && slot.myCoords != Vec2i(0, 0) && slot.myCoords != Vec2i(3, 2)) {
                EXPECT_TRUE(usable.count(Describe(car))) << Describe(car);
            }
        }
    }
}

struct SpaceCase {
    const char* name;
    int from, to;
    std::set<int> emptyCounts;  // exactly the counts seen over the seeds
};

// Without this the test library would print a failing parameter as raw bytes; it finds the
// function by the type's namespace. The other parameter structs below do the same.
void PrintTo(const SpaceCase& c, std::ostream* out) { *out << c.name; }

class BoardSpaces : public BoardTest, public ::testing::WithParamInterface<SpaceCase> {};

// Six slots may get a random car; minSpaceCount [x, y) of them stay empty.
TEST_P(BoardSpaces, LeaveTheDrawnNumberOfSlotsEmpty) {
    const SpaceCase& c = GetParam();
    // The end of the range is exclusive, but equal ends mean exactly that number: {2, 5} gives 2,
    // 3 or 4 empty slots, {3, 3} always gives 3 and {0, 0} gives none.
    UseLevel(Board({Area({". . .", ". . .", ". A ."})}), Level({{"minSpaceCount", {c.from, c.to}}}));
    std::set<int> seen;
    // One boot shows only one count, so the counts are gathered over many seeds and compared as a
    // set. That fails both on a count outside the range and on one that is never drawn. The seeds
    // are fixed, so the outcome repeats from run to run.
    for (uint64_t seed = 1; seed <= 30; ++seed) {
        Boot(seed);
        int empty = 0;
        // The back row is left out: no random car may stand there, so its slots would add to the
        // count without having been drawn.
        for (int y = 0; y <= 1; ++y)
            for (int x = 0; x < 3; ++x) empty += CarAt({x, y}) ? 0 : 1;
        seen.insert(empty);
    }
    EXPECT_EQ(seen, c.emptyCounts);
}

INSTANTIATE_TEST_SUITE_P(Ranges, BoardSpaces,
                         ::testing::Values(SpaceCase{"Exactly3", 3, 3, {3}}, SpaceCase{"From2Below5", 2, 5, {2, 3, 4}},
                                           SpaceCase{"AllSix", 6, 6, {6}}, SpaceCase{"None", 0, 0, {0}}),
                         [](const auto& info) { return info.param.name; });

// The draws, replayed here from the documented order: the shuffle of the candidates (in
// allSlots order), the empty count, then a level and a colour for each remaining slot.
TEST_F(BoardTest, TheFillFollowsTheDrawOrderExactly) {
    // These must list the same values in the same order as the level's JSON below, since a draw is
    // an index into the list. Level3 is missing on purpose of the check: index 2 has to give
    // Level4, which a fill that took the index for the level itself would get wrong.
    const std::vector<Enum_CarType> types = {Enum_CarType::Level1, Enum_CarType::Level2, Enum_CarType::Level4};
    const std::vector<Enum_CarColor> colors = {Enum_CarColor::Red, Enum_CarColor::Yellow};
    UseLevel(Board({Area({". . .", ". x .", ". A ."})}),
             Level({{"usableTypes", {"Level1", "Level2", "Level4"}},
                    {"usableColors", {"Red", "Yellow"}},
                    {"minSpaceCount", {1, 3}}}));
    for (uint64_t seed : {7u, 8u, 2024u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // The candidates in allSlots order: the back row is safe, (1, 1) is "x".
        std::vector<Vec2i> candidates = {{0, 1}, {2, 1}, {0, 0}, {1, 0}, {2, 0}};
        // Boot seeds with the same number again further down, so the replay here and the real fill
        // read the same sequence from its start.
        Engine::Random::Seed(seed);
        Quillmoor::Scripts::Utilities::Utilities::Shuffle(candidates);
        // The upper end is exclusive, as in the level's range, so this is 1 or 2. It is drawn
        // after the shuffle; swapping the two would change every value that follows.
        const int empty = Engine::Random::Range(1, 3);
        std::map<std::pair<int, int>, std::string> expected;
        // The first slots of the shuffled list are the ones that stay empty. With five candidates
        // and an empty count of 2, the entries 2, 3 and 4 get a car, in that order.
        for (size_t i = static_cast<size_t>(empty); i < candidates.size(); ++i) {
            // The type is drawn before the colour, and each in a statement of its own. As two
            // arguments of one call their order would be left to the compiler, and the replay
            // could differ between builds.
            const Enum_CarType type = types[static_cast<size_t>(Engine::Random::Range(0, 3))];
            const Enum_CarColor color = colors[static_cast<size_t>(Engine::Random::Range(0, 2))];
            expected[{candidates[i].x, candidates[i].y}] =
                std::string(Engine::EnumName(color)) + " " + std::string(Engine::EnumName(type));
        }

        Boot(seed);
        // Only occupied slots are entered, so comparing the maps finds a missing car, an extra one
        // and a wrong kind alike.
        std::map<std::pair<int, int>, std::string> filled;
        for (int y = 0; y <= 1; ++y)
            for (int x = 0; x < 3; ++x)
                if (ICar* car = CarAt({x, y})) filled[{x, y}] = Describe(car);
        EXPECT_EQ(filled, expected);
    }
}

TEST_F(BoardTest, TheMoveLabelShowsTheLevelsMovesFromTheFirstFrame) {
    UseLevel(Board({Area({". . .", ". . .", ". A ."})}), Level({{"maxMoveCount", 17}}));
    Boot(3);
    // No frame is stepped between the boot and these checks: the count and its label must be right
    // as soon as the level stands, not after a first update.
    EXPECT_EQ(Senario().CurrentMoveCount(), 17);
    EXPECT_EQ(Quillmoor::Core::UI::UIBrain::Instance()->moveCountText->text, "MOVES\n17");
}

// --- the intro slide -----------------------------------------------------------------------------

// Three placed back-row cars: the first n of them in column order slide in, n from 0 to 2.
TEST_F(BoardTest, TheFirstBackRowCarsSlideInAndAreBusyUntilTheyStand) {
    UseLevel(Board({Area({". . . .", ". . . .", "R1 A B2 G1"})}), Level({{"emergencyCarStartPoint", {1, 2}}}));
    // The ambulance's slot (1, 2) is left out. The cars in the other three were placed by the
    // board, which may put cars in the row that the random fill leaves alone.
    const std::vector<Vec2i> backRow = {{0, 2}, {2, 2}, {3, 2}};
    std::set<int> slideCounts;
    bool checkedTiming = false;
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Boot(seed);
        int sliding = 0;
        for (Vec2i at : backRow) {
            CarSlot& slot = SlotAt(at);
            ICar* car = slot.myCar.Get();
            // The slot and its car carry a flag each, and the two must agree whether or not this
            // car slides.
            EXPECT_EQ(slot.isBusy, car->isBusy);
            if (!slot.isBusy) continue;
            // Here sliding still holds the number of busy cars found so far, so the next busy one
            // must be at that index. Were (2, 2) busy while (0, 2) stands still, the count would
            // be 0 and the comparison with (0, 2) would fail.
            EXPECT_EQ(&slot, &SlotAt(backRow[static_cast<size_t>(sliding)])) << "the sliding cars come first";
            // Towards -z is behind the back row, so the car starts 1.5 units behind its slot and
            // drives forward into it. No frame has run yet, so it is still exactly at the start.
            EXPECT_NEAR(car->GetTransform().LocalPosition().z, -1.5f, 1e-5f);
            ++sliding;
        }
        EXPECT_FALSE(LevelSenario::Emergency->isBusy);
        EXPECT_FALSE(SlotAt({1, 2}).isBusy);
        slideCounts.insert(sliding);
        // The timing is the same for every seed, so it is followed once, on the first seed that
        // has a sliding car. Stepping also ends the slide, which is why the count is taken before.
        if (sliding == 0 || checkedTiming) continue;

        // 0.2 s of 1/60 s frames: still moving after 11 frames, standing after the 12th.
        CarSlot& first = SlotAt(backRow[0]);
        world.App().Step(11);
        EXPECT_TRUE(first.isBusy);
        EXPECT_TRUE(first.myCar->isBusy);
        const float z = first.myCar->GetTransform().LocalPosition().z;
        EXPECT_GT(z, -1.5f);
        EXPECT_LT(z, 0.0f);
        world.App().Step();
        // All three cars are checked, not only those that slid: the others must still be free and
        // in place.
        for (Vec2i at : backRow) {
            EXPECT_FALSE(SlotAt(at).isBusy);
            EXPECT_FALSE(CarAt(at)->isBusy);
            EXPECT_NEAR(glm::length(CarAt(at)->GetTransform().LocalPosition()), 0.0f, 1e-5f);
        }
        checkedTiming = true;
    }
    // The timing block runs only when some seed gives a slide; without this check the test could
    // pass without having looked at it.
    EXPECT_TRUE(checkedTiming);
    EXPECT_EQ(slideCounts, (std::set<int>{0, 1, 2})) << "never all three";
}

TEST_F(BoardTest, NoCarSlidesWhenTheBackRowHoldsOnlyTheAmbulance) {
    UseLevel(Board({Area({". . .", ". . .", "x A ."})}));
    for (uint64_t seed = 1; seed <= 10; ++seed) {
        Boot(seed);
        // The back row has no car but the ambulance, while the six slots in front are full of
        // random cars. None of them may be busy: a slide belongs to the back row alone.
        for (const auto& slot : First().allSlots) {
            EXPECT_FALSE(slot->isBusy) << "seed " << seed;
            if (slot->myCar) {
                EXPECT_FALSE(slot->myCar->isBusy) << "seed " << seed;
            }
        }
    }
}

// --- two areas -----------------------------------------------------------------------------------

TEST_F(BoardTest, ASecondAreaHoldsOnlyItsPlacedCarsAndBecomesCurrentWhenEntered) {
    // The level's range asks for no empty slots, so if the random fill reached the second area its
    // four open slots would be full. The second grid is two rows deep: G1 stands at (0, 0) in
    // front and B2 at (2, 1) in the back.
    UseLevel(Board({Area({". . .", ". . .", ". A ."}),
                    Area({"G1 . .", ". . B2"}, {{"origin", {0, 0, 30}}})}));
    Boot(5);
    ASSERT_TRUE(Senario().secondArea);
    CarSlotsBrain* second = Senario().secondArea.Get();
    EXPECT_TRUE(Senario().IsLevelHaveSecondPart());
    EXPECT_EQ(Senario().CurrentArea(), &First());
    // Setting the flag by hand is enough, because the current area is worked out from it at the
    // time of the call.
    Senario().isSecondArea = true;
    EXPECT_EQ(Senario().CurrentArea(), second);

    EXPECT_NEAR(second->GetTransform().Position().z, 30.0f, 1e-5f);
    // The origin is where the back row stands, not the front or the middle. In this area that is
    // row 1, so the front row lies at z = 33.4.
    EXPECT_NEAR(SlotAt({0, 1}, second).GetTransform().Position().z, 30.0f, 1e-5f) << "its back row on its origin";
    for (const auto& slot : second->allSlots) {
        const Vec2i at = slot->myCoords;
        const std::string expected = at == Vec2i(0, 0) ? "Green Level1" : at == Vec2i(2, 1) ? "Blue Level2" : "empty";
        EXPECT_EQ(Describe(slot->myCar.Get()), expected) << at.x << "," << at.y;
    }
}

TEST_F(BoardTest, WithOneAreaThereIsNoSecondPart) {
    UseLevel(Board({Area({". . .", ". . .", ". A ."})}));
    Boot(5);
    EXPECT_FALSE(Senario().IsLevelHaveSecondPart());
    // The flag on its own does not bring an area into being: with it set on a board of one area
    // the current area is null, and code that asks for it must be ready for that.
    Senario().isSecondArea = true;
    EXPECT_EQ(Senario().CurrentArea(), nullptr);
}

// --- the view ------------------------------------------------------------------------------------

struct ViewCase {
    const char* name;
    int columns, rows;
    Vec2i screen;
    int secondColumns = 0, secondRows = 0;  // 0: no second area
};

class BoardView : public BoardTest, public ::testing::WithParamInterface<ViewCase> {
protected:
    // Every corner of every mesh under `root` shows on the screen, below the HUD's top bar and
    // above the city button; the road runs out of sight on purpose. The lot sits in the middle
    // of that window: a tall phone leaves as much ground above it as below. Returns the meshes
    // checked.
    int ExpectFramed(Engine::Object& root, Vec2i screen) {
        const Engine::Camera* camera = Engine::Camera::Main();
        // An ASSERT is only possible in a function that returns nothing, so a missing camera is
        // reported here and the function leaves by hand.
        EXPECT_TRUE(camera);
        if (!camera) return 0;
        // Screen y grows upwards: the bar's lower edge is its min.y and the button's upper edge
        // its max.y. Between them lies the window in which the lot has to appear.
        const float barBottom = RectOf("TopBar").min.y;
        const float cityTop = RectOf("CityButton").Max().y;
        EXPECT_LT(cityTop, barBottom);
        std::vector<Engine::MeshRenderer*> renderers;
        root.GetComponentsInChildren(renderers);
        int checked = 0;
        // The two start at the opposite ends of the window, so the first corner inside it moves
        // both. With no mesh at all they stay there, the two gaps come out equal and the check
        // passes; that is why the callers also test the returned count.
        float lowest = barBottom;
        float highest = cityTop;
        for (const Engine::MeshRenderer* renderer : renderers) {
            const std::string& name = renderer->GetObject().GetName();
            if (name == "Road" || name == "Dash" || name == "RoadKerb") continue;
            const Engine::Bounds bounds = renderer->WorldBounds();
            // The three bits of the index choose the larger or smaller end of x, y and z: corner
            // 5, binary 101, is max x, min y and max z. Corners are used because a mesh whose
            // centre shows can still be cut off at the edge.
            for (int corner = 0; corner < 8; ++corner) {
                const Vec3 p{corner & 1 ? bounds.max.x : bounds.min.x, corner & 2 ? bounds.max.y : bounds.min.y,
                             corner & 4 ? bounds.max.z : bounds.min.z};
                const Vec3 at = camera->WorldToScreenPoint(p, screen);
                // A point behind the camera can still project to a place inside the screen, so its
                // depth is checked as well.
                EXPECT_GT(at.z, 0.0f) << name;
                EXPECT_TRUE(at.x >= 0 && at.x <= screen.x && at.y >= cityTop && at.y <= barBottom)
                    << name << " at (" << p.x << ", " << p.y << ", " << p.z << ") shows at " << at.x << ", " << at.y
                    << " (the bar's bottom " << barBottom << ", the city button's top " << cityTop << ")";
                lowest = std::min(lowest, at.y);
                highest = std::max(highest, at.y);
            }
            ++checked;
        }
        const float above = barBottom - highest;
        const float below = lowest - cityTop;
        // The allowance grows with the window and so suits every screen: in a window 800 px high
        // the two gaps may differ by less than 120 px.
        EXPECT_LT(std::abs(above - below), 0.15f * (barBottom - cityTop))
            << "ground above the lot " << above << " px, below it " << below << " px";
        return checked;
    }
    Engine::UiRect RectOf(const char* name) {
        // Inactive objects are searched too, so a hidden HUD element is found. One that is missing
        // fails the expectation and yields an empty rectangle, and the test runs on without a null
        // access.
        Engine::Object* object = TestSupport::FindIncludingInactive(world.App().GetScene(), name);
        EXPECT_TRUE(object) << name;
        auto* rect = object ? object->GetComponent<Engine::RectTransform>() : nullptr;
        return rect ? rect->ScreenRect() : Engine::UiRect{};
    }
};

void PrintTo(const ViewCase& c, std::ostream* out) { *out << c.name; }

// The game camera shows the whole lot and every car, clear of the HUD, on a 9:16 phone, a
// tall 9:19.5 phone and a 3:4 tablet; a second area (here larger than the first) is framed in
// its turn once the ambulance has crossed into it. The screen takes its shape after the level
// has started, as a resized window or a turned phone does.
TEST_P(BoardView, TheGameCameraFramesTheWholeBoard) {
    const ViewCase& c = GetParam();
    std::vector<std::string> rows;
    for (int y = 0; y < c.rows; ++y) {
        std::string row;
        // The ambulance's cell is column 1 of the last row, the same slot that the level below
        // gives as its start. The two must agree, or the board is refused.
        for (int x = 0; x < c.columns; ++x) row += (y == c.rows - 1 && x == 1) ? "A " : ". ";
        rows.push_back(row);
    }
    std::vector<Json> areas{Area(rows)};
    if (c.secondRows > 0) {
        std::vector<std::string> second(static_cast<size_t>(c.secondRows), std::string());
        // The second area gets no random cars, so its front row is filled with placed ones. They
        // stand farthest from the back row, at the edge that the view is most likely to lose.
        for (int y = 0; y < c.secondRows; ++y)
            for (int x = 0; x < c.secondColumns; ++x) second[static_cast<size_t>(y)] += y == 0 ? "B4 " : ". ";
        // The back row of the second lot lies 10.8 units beyond the front row of the first. With
        // five rows the first ends at z = 13.6 and the second begins at 24.4, which keeps the two
        // from overlapping.
        areas.push_back(Area(second, {{"origin", {0, 0, c.rows * 3.4 + 7.4}}}));
    }
    UseLevel(Board(areas), Level({{"emergencyCarStartPoint", {1, c.rows - 1}},
                                  {"yCoordsSafeAreaStart", c.rows - 1},
                                  {"usableTypes", {"Level4"}}}));
    Boot(9);
    // The size is set after the boot, so a camera that fitted the board only once, at the start,
    // would fail here.
    world.App().Headless().SetFramebufferSize(c.screen);
    // The button marks the lower end of the window, so it is switched on for the check.
    Quillmoor::Core::UI::UIBrain::Instance()->upgradeSceneOpenButton->SetActive(true);
    world.App().StepSeconds(2.0);  // the start's glide and the camera's trailing are over
    // The count keeps the test from passing on an empty scene. On the 4 x 5 board the 16 slots in
    // front of the back row each hold a car, so more than 16 meshes means that something of the
    // lot was checked too.
    EXPECT_GT(ExpectFramed(First().GetObject(), c.screen), c.columns * (c.rows - 1)) << "the lot and its cars";
    if (c.secondRows == 0) return;

    // What the crossing does: the second part is announced, the ambulance drives into the
    // second area's back row in its column, and the camera settles there.
    CarSlotsBrain& second = *Senario().secondArea;
    // The announcement comes before the ambulance is moved, the order in which the crossing
    // happens. The ambulance is then set down at once instead of driven, and the seconds that
    // follow let the camera catch up.
    GameEvents::OnPrepareSecondPart.Raise();
    LevelSenario::Emergency->GetTransform().SetPosition(SlotAt({1, c.secondRows - 1}, &second).GetTransform().Position());
    world.App().StepSeconds(3.0);
    EXPECT_GT(ExpectFramed(second.GetObject(), c.screen), c.secondColumns * (c.secondRows - 1)) << "the second lot";
}

// 540 x 960 is the 9:16 phone, 360 x 780 the 9:19.5 one and 720 x 960 the 3:4 tablet. Each board
// size is run on all three, since a wide lot is limited by the screen's width and a deep one by
// its height.
INSTANTIATE_TEST_SUITE_P(Sizes, BoardView,
                         ::testing::Values(ViewCase{"Small4x5Phone", 4, 5, {540, 960}},
                                           ViewCase{"Small4x5TallPhone", 4, 5, {360, 780}},
                                           ViewCase{"Small4x5Tablet", 4, 5, {720, 960}},
                                           ViewCase{"Large6x10Phone", 6, 10, {540, 960}},
                                           ViewCase{"Large6x10TallPhone", 6, 10, {360, 780}},
                                           ViewCase{"Large6x10Tablet", 6, 10, {720, 960}},
                                           ViewCase{"Wide7x11Phone", 7, 11, {540, 960}},
                                           ViewCase{"Wide7x11TallPhone", 7, 11, {360, 780}},
                                           ViewCase{"Wide7x11Tablet", 7, 11, {720, 960}},
                                           ViewCase{"TwoLotsPhone", 4, 5, {540, 960}, 6, 8},
                                           ViewCase{"TwoLotsTallPhone", 4, 5, {360, 780}, 6, 8},
                                           ViewCase{"TwoLotsTablet", 4, 5, {720, 960}, 6, 8}),
                         [](const auto& info) { return info.param.name; });

// --- broken boards and levels --------------------------------------------------------------------

struct BrokenCase {
    const char* name;
    Json board;
    Json level;
    const char* cars;       // CarPrefabs rows (null: the stand-ins)
    const char* emergency;  // EmergencyCarPrefabs rows (null: the stand-in)
    // Only a part has to match, so a case can leave out the end of a long message, but it should
    // keep the file and the field.
    const char* expected;   // part of the error: file, field, problem
};

void PrintTo(const BrokenCase& c, std::ostream* out) { *out << c.name; }

// Each case is otherwise a good game with one thing wrong, so the error that is found can only
// come from that.
class BrokenBoard : public BoardTest, public ::testing::WithParamInterface<BrokenCase> {};

// The error names the file and the field; nothing of the fill is spawned and the game goes on.
TEST_P(BrokenBoard, IsReportedWithFileAndFieldAndTheGameGoesOn) {
    const BrokenCase& c = GetParam();
    UseCarRows(c.cars ? c.cars : TestSupport::StandInCars::CarRowsJson(),
               c.emergency ? c.emergency : TestSupport::StandInCars::EmergencyRowsJson());
    UseLevel(c.board, c.level);
    // A valid template without a car component, for the case in which the ambulance's row names
    // it. The other cases never refer to it.
    world.WriteData("Test/NoCar", R"({"name": "NoCar"})");
    // The capture has to exist before the boot, because the level's errors are logged while it
    // runs.
    Engine::Log::Capture capture;
    std::string reported;
    // An error can arrive in two ways. A broken board or level is logged and the game keeps
    // running, so frames are stepped and no car, not even the ambulance, may stand in the scene.
    // Data needed by the start itself throws out of Boot, and then there is no running game to
    // look at.
    try {
        Boot(1);
        world.App().Step(3);
        EXPECT_EQ(CarsInScene(), 0u);
    } catch (const Engine::DataError& error) {
        reported = error.what();  // data read when the game starts
    }
    // Both ways end in one text, so a case need not say by which of them its error arrives.
    for (const auto& message : capture.Messages(Engine::LogLevel::Error)) reported += message + "\n";
    // The data folder's real path differs between runs; it is rewritten so that the text can be
    // compared with names that begin with "data/".
    reported = TestSupport::AsInData(reported, world.DataFolder());
    EXPECT_NE(reported.find(c.expected), std::string::npos) << "reported: " << reported;
}

// Shared by the cases whose mistake lies elsewhere. Its six open slots are what
// "MoreEmptySlotsThanCandidates" counts on: the range {2, 8} reaches 7 empty slots, one more than
// there are.
const Json GOOD_AREA = Area({". . .", ". . .", ". A ."});
// The values sit just past a rule where they can. The overlapping area starts at z = 5 while the
// first lot's front row is at 6.8; 17 x 16 makes 272 slots against the 256 allowed; the patrol's
// (3, 0) is one column beyond 0 to 2. The missing row is Red Level3 because the level allows Red
// in three types and the table has only the first two.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenBoard,
    ::testing::Values(
        BrokenCase{"RowsOfUnequalLength", Board({Area({". . .", ". .", ". A ."})}), Level(), nullptr, nullptr,
                   "data/Levels/Test_Board.json: areas[0].rows[1]: has 2 cells, but rows[0] has 3"},
        BrokenCase{"UnknownCode", Board({Area({". Q .", ". . .", ". A ."})}), Level(), nullptr, nullptr,
                   "data/Levels/Test_Board.json: areas[0].rows[0]: column 1: unknown cell code \"Q\""},
        BrokenCase{"CarOfNoLevel", Board({Area({"R5 . .", ". . .", ". A ."})}), Level(), nullptr, nullptr,
                   "data/Levels/Test_Board.json: areas[0].rows[0]: column 0: unknown cell code \"R5\""},
        BrokenCase{"NoAmbulanceStart", Board({Area({". . .", ". . .", ". . ."})}), Level(), nullptr, nullptr,
                   "data/Levels/Test_Board.json: areas[0].rows: the first area has no ambulance start \"A\""},
        BrokenCase{"TwoAmbulanceStarts", Board({Area({". . .", ". . .", ". A A"})}), Level(), nullptr, nullptr,
                   "data/Levels/Test_Board.json: areas[0].rows[2]: column 2: a second ambulance start \"A\"; the "
                   "first is at (1, 2)"},
        BrokenCase{"AmbulanceInTheSecondArea",
                   Board({GOOD_AREA, Area({"A . .", ". . ."}, {{"origin", {0, 0, 30}}})}), Level(), nullptr, nullptr,
                   "data/Levels/Test_Board.json: areas[1].rows[0]: column 0: the ambulance start \"A\" belongs in the "
                   "first area"},
        BrokenCase{"SecondAreaWithoutOrigin", Board({GOOD_AREA, Area({". . .", ". . ."})}), Level(), nullptr, nullptr,
                   "data/Levels/Test_Board.json: areas[1].origin: missing"},
        BrokenCase{"SecondAreaOverlapping", Board({GOOD_AREA, Area({". . .", ". . ."}, {{"origin", {0, 0, 5}}})}),
                   Level(), nullptr, nullptr, "data/Levels/Test_Board.json: areas[1].origin: the second area overlaps"},
        BrokenCase{"SecondAreaBeyondTheHorizon", Board({GOOD_AREA, Area({". . .", ". . ."}, {{"origin", {0, 0, 3.4e22}}})}),
                   Level(), nullptr, nullptr, "data/Levels/Test_Board.json: areas[1].origin: the second area lies too far"},
        BrokenCase{"HugeSpacing", Board({Area({". . .", ". . .", ". A ."}, {{"spaceColumn", 1e30}})}), Level(), nullptr,
                   nullptr, "data/Levels/Test_Board.json: areas[0].spaceColumn: must be at most 20"},
        BrokenCase{"AreaOfMoreSlotsThanABoardHolds",
                   Board({Area(std::vector<std::string>(16, ". . . . . . . . . . . . . . . . ."))}), Level(), nullptr,
                   nullptr,
                   "data/Levels/Test_Board.json: areas[0].rows: an area of 17 x 16 slots is larger than a board may be "
                   "(at most 256 slots)"},
        BrokenCase{"ThreeAreas",
                   Board({GOOD_AREA, Area({". ."}, {{"origin", {0, 0, 30}}}), Area({". ."}, {{"origin", {0, 0, 60}}})}),
                   Level(), nullptr, nullptr, "data/Levels/Test_Board.json: areas: a board has one or two areas"},
        BrokenCase{"ZeroSpacing", Board({Area({". . .", ". . .", ". A ."}, {{"spaceRow", 0}})}), Level(), nullptr,
                   nullptr, "data/Levels/Test_Board.json: areas[0].spaceRow: must be greater than 0"},
        BrokenCase{"MisspelledField", Board({Area({". . .", ". . .", ". A ."}, {{"colums", 3}})}), Level(), nullptr,
                   nullptr, "data/Levels/Test_Board.json: areas[0].colums: unknown field"},
        BrokenCase{"PatrolOfOneSlot",
                   Board({Area({". . .", ". . .", ". A ."},
                               Json::parse(R"({"patrols": [{"slots": [[0, 0]], "template": "Test/Car_Red_Level1"}]})"))}),
                   Level(), nullptr, nullptr,
                   "data/Levels/Test_Board.json: areas[0].patrols[0].slots: a patrol chain needs at least two slots"},
        BrokenCase{"PatrolOutsideTheGrid",
                   Board({Area({". . .", ". . .", ". A ."},
                               Json::parse(R"({"patrols": [{"slots": [[2, 0], [3, 0]],
                                                            "template": "Test/Car_Red_Level1"}]})"))}),
                   Level(), nullptr, nullptr,
                   "data/Levels/Test_Board.json: areas[0].patrols[0].slots[1]: (3, 0) is outside the area's grid (3 x 3)"},
        BrokenCase{"PatrolOfNoTemplate",
                   Board({Area({". . .", ". . .", ". A ."},
                               Json::parse(R"({"patrols": [{"slots": [[0, 0], [1, 0]], "template": "Obstacles/Nope"}]})"))}),
                   Level(), nullptr, nullptr,
                   "data/Levels/Test_Board.json: areas[0].patrols[0].template: no template named \"Obstacles/Nope\""},
        BrokenCase{"RoadCarsBesideTheFirstOfTwoAreas",
                   Board({Area({". . .", ". . .", ". A ."},
                               Json::parse(R"({"roadCars": [{"template": "Obstacles/RoadCar", "ahead": 6}]})")),
                          Area({". . .", ". . ."}, {{"origin", {0, 0, 30}}})}),
                   Level(), nullptr, nullptr,
                   "data/Levels/Test_Board.json: areas[0].roadCars: road cars cross the exit road, which leaves the last "
                   "area"},
        BrokenCase{"RoadCarOnTheFrontLine",
                   Board({Area({". . .", ". . .", ". A ."},
                               Json::parse(R"({"roadCars": [{"template": "Obstacles/RoadCar", "ahead": 1}]})"))}),
                   Level(), nullptr, nullptr,
                   "data/Levels/Test_Board.json: areas[0].roadCars[0].ahead: must lie from 4 to 40 units beyond the "
                   "front edge"},
        BrokenCase{"RoadCarThatCannotDrive",
                   Board({Area({". . .", ". . .", ". A ."},
                               Json::parse(R"({"roadCars": [{"template": "Test/Car_Red_Level1", "ahead": 6}]})"))}),
                   Level(), nullptr, nullptr,
                   "data/Levels/Test_Board.json: areas[0].roadCars[0].template: the template \"Test/Car_Red_Level1\" "
                   "needs the tag \"ExtraRoadCar\" and a PathFollower"},
        BrokenCase{"StartOutsideTheGrid", Board({GOOD_AREA}), Level({{"emergencyCarStartPoint", {5, 1}}}), nullptr,
                   nullptr,
                   "data/Levels/Test_Level.json: emergencyCarStartPoint: (5, 1) is outside the first area's grid (3 x 3)"},
        BrokenCase{"StartNotTheBoardsA", Board({GOOD_AREA}), Level({{"emergencyCarStartPoint", {0, 2}}}), nullptr,
                   nullptr,
                   "data/Levels/Test_Level.json: emergencyCarStartPoint: (0, 2) is not the board's ambulance start "
                   "\"A\" at (1, 2) in data/Levels/Test_Board.json"},
        BrokenCase{"NoUsableTypes", Board({GOOD_AREA}), Level({{"usableTypes", Json::array()}}), nullptr, nullptr,
                   "data/Levels/Test_Level.json: usableTypes: must name at least one car level"},
        BrokenCase{"NoUsableColors", Board({GOOD_AREA}), Level({{"usableColors", Json::array()}}), nullptr, nullptr,
                   "data/Levels/Test_Level.json: usableColors: must name at least one colour"},
        BrokenCase{"TheAmbulanceAsAUsableType", Board({GOOD_AREA}), Level({{"usableTypes", {"Level1", "Emergency"}}}),
                   nullptr, nullptr,
                   "data/Levels/Test_Level.json: usableTypes[1]: Emergency is the ambulance, not a car for the fill"},
        BrokenCase{"MoreEmptySlotsThanCandidates", Board({GOOD_AREA}), Level({{"minSpaceCount", {2, 8}}}), nullptr,
                   nullptr,
                   "data/Levels/Test_Level.json: minSpaceCount: leaves up to 7 slots empty, but only 6 slots of the "
                   "first area may get a random car"},
        BrokenCase{"EmptyRangeUpsideDown", Board({GOOD_AREA}), Level({{"minSpaceCount", {3, 2}}}), nullptr, nullptr,
                   "data/Levels/Test_Level.json: minSpaceCount: must be a range"},
        BrokenCase{"NoRowForAUsableCar", Board({GOOD_AREA}), Level({{"usableColors", {"Red"}}}),
                   R"([{"Prefab": "Test/Car_Red_Level1", "CarColor": "Red", "CarType": "Level1"},
                       {"Prefab": "Test/Car_Red_Level2", "CarColor": "Red", "CarType": "Level2"}])",
                   nullptr,
                   "data/Global Settings.json: CarPrefabs: no row for Red Level3, which data/Levels/Test_Level.json "
                   "may place"},
        BrokenCase{"NoRowForAPlacedCar", Board({Area({". . .", ". G4 .", ". A ."})}), Level(),
                   R"([{"Prefab": "Test/Car_Red_Level1", "CarColor": "Red", "CarType": "Level1"}])", nullptr,
                   "data/Global Settings.json: CarPrefabs: no row for Green Level4, which data/Levels/Test_Board.json "
                   "places at areas[0].rows[1] column 1"},
        BrokenCase{"NoAmbulanceTemplate", Board({GOOD_AREA}), Level(), nullptr, "[]",
                   "data/Global Settings.json: EmergencyCarPrefabs: no ambulance template"},
        BrokenCase{"AmbulanceTemplateWithoutACar", Board({GOOD_AREA}), Level(), nullptr,
                   R"([{"Prefab": "Test/NoCar", "CarColor": "Red", "CarType": "Emergency"}])",
                   "data/Global Settings.json: EmergencyCarPrefabs[0].Prefab: the template \"Test/NoCar\" has no car "
                   "component on its root"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace GAME::Scripts
