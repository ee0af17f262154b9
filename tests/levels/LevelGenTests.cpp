// The level generator: plans it refuses and what it reads from them, boards drawn as their
// recipe says, and levels made from a small plan: the same seed gives the same files, and the
// checker wins every kept level as often as the generator's rule asks.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/DataError.h"
#include "engine/core/Log.h"
#include "support/TestSupport.h"
#include "tools/levelcheck/GameFills.h"
#include "tools/levelcheck/LevelReport.h"
#include "tools/levelgen/ChapterPlan.h"
#include "tools/levelgen/LevelDraft.h"
#include "tools/levelgen/LevelGenerator.h"
#include "tools/levelgen/ScratchData.h"

namespace LevelGen {
namespace {

// The members of one level without its braces and without a move field, so each case can splice it
// after an opening brace and add a comma and what it tests. Bare, it is the NoMoveField case.
constexpr const char* RECIPE = R"("columns": 5, "rows": 7, "usableColors": ["Red", "Blue"], "usableTypes": ["Level1"])";

// Each call writes the same plan.json in the folder, so a later plan replaces an earlier one. An
// Engine::DataError passes through to the caller, which the refusal test relies on.
ChapterPlan ReadPlan(const TestSupport::TempFolder& folder, const std::string& json) {
    return ChapterPlan::Read(folder.Write("plan.json", json));
}

struct BadPlan {
    const char* name;
    std::string json;
    // Empty when the fault belongs to the document, the level's path when it lies between several
    // fields, as with two move fields at once, and the full path down to the array index when one
    // value is wrong.
    const char* field;  // the field the message names
};

// The test library finds this by the argument's type and prints the case's name in its messages,
// not the raw bytes of the struct.
void PrintTo(const BadPlan& c, std::ostream* out) { *out << c.name; }

class RefusedPlan : public ::testing::TestWithParam<BadPlan> {};

TEST_P(RefusedPlan, NamesTheField) {
    const BadPlan& c = GetParam();
    TestSupport::TempFolder folder("levelgen-plan");
    try {
        ReadPlan(folder, c.json);
        // Reached only when nothing was thrown. It fails the test by returning, not by throwing,
        // so the handler below sees only what the reader threw.
        FAIL() << "the plan was read";
    } catch (const Engine::DataError& error) {
        EXPECT_EQ(error.field, c.field) << error.what();
    }
}

// Most cases sit just past a limit. TooManyPlacedCars asks for 22 cars and 3 barred slots, 25
// together, where 24 are free. The camera case has 7 rows, the ambulance in row 6 and its way
// ahead in row 5: six camera rows are 0 to 5 and so reach into it.
const BadPlan BAD_PLANS[] = {
    {"NoLevels", R"({"levels": []})", ""},
    {"NoSize", R"({"levels": [{"usableColors": ["Red"], "usableTypes": ["Level1"], "moveMargin": 2}]})", "levels[0].columns"},
    {"BothMoveFields", std::string(R"({"levels": [{)") + RECIPE + R"(, "maxMoveCount": 9, "moveMargin": 2}]})", "levels[0]"},
    {"NoMoveField", std::string(R"({"levels": [{)") + RECIPE + R"(}]})", "levels[0]"},
    {"TooLarge", R"({"levels": [{"columns": 20, "rows": 20, "usableColors": ["Red"], "usableTypes": ["Level1"], "moveMargin": 2}]})",
     "levels[0]"},
    {"UnknownColour", R"({"levels": [{"columns": 5, "rows": 7, "usableColors": ["Pink"], "usableTypes": ["Level1"], "moveMargin": 2}]})",
     "levels[0].usableColors[0]"},
    {"UnknownField", std::string(R"({"levels": [{)") + RECIPE + R"(, "moveMargin": 2, "cones": 1}]})", "levels[0].cones"},
    {"NamedWithoutAName", std::string(R"({"levels": [{)") + RECIPE + R"(, "moveMargin": 2, "levelNameType": "Bonus"}]})", "levels[0]"},
    {"IdWithAName", std::string(R"({"levels": [{)") + RECIPE + R"(, "moveMargin": 2, "levelName": "Harbour Run"}]})", "levels[0]"},
    {"OneNameForTwo", std::string(R"({"levels": [{"count": 2, )") + RECIPE +
                          R"(, "moveMargin": 2, "levelNameType": "Name", "levelName": "Harbour Run"}]})", "levels[0]"},
    // 5 x 7: the fill's rows are 0-4, 25 slots, one kept for the ambulance's way out.
    {"TooManyPlacedCars", std::string(R"({"levels": [{)") + RECIPE + R"(, "moveMargin": 2, "placedCars": 22, "noEntry": 3}]})", "levels[0]"},
    {"CameraFreeAmongTheAmbulancesRows", std::string(R"({"levels": [{)") + RECIPE + R"(, "moveMargin": 2, "cameraFreeRows": 6}]})", "levels[0]"},
    {"SecondAreaTooFull", std::string(R"({"levels": [{)") + RECIPE + R"(, "moveMargin": 2, "secondArea": {"rows": 2, "cars": 6}}]})",
     "levels[0].secondArea"},
};

// The case names become part of the test names, so each must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Plans, RefusedPlan, ::testing::ValuesIn(BAD_PLANS),
                         [](const ::testing::TestParamInfo<BadPlan>& info) { return std::string(info.param.name); });

TEST(ChapterPlan, GroupsUnrollInOrderWithTheFormatsDefaults) {
    TestSupport::TempFolder folder("levelgen-plan");
    const ChapterPlan plan = ReadPlan(folder, std::string(R"({"firstLevel": 31, "levels": [{"count": 2, )") + RECIPE +
                                                  R"(, "moveMargin": 0}, {)" + RECIPE + R"(, "maxMoveCount": 12}]})");
    EXPECT_EQ(plan.firstLevel, 31);
    // The group of two and the single level make three entries. This one must stop the test,
    // because the lines below index up to the third.
    ASSERT_EQ(plan.levels.size(), 3u);
    EXPECT_TRUE(plan.levels[0].tuneMoves && plan.levels[1].tuneMoves);
    // A margin of 0 still means the moves are tuned: giving the field chooses tuning, not its
    // value. The third level gives maxMoveCount in its place and keeps that number as it is.
    EXPECT_EQ(plan.levels[0].moveMargin, 0);
    EXPECT_FALSE(plan.levels[2].tuneMoves);
    EXPECT_EQ(plan.levels[2].maxMoveCount, 12);
    // The rows from the one ahead of the ambulance's take no random car.
    EXPECT_EQ(plan.levels[0].safeAreaStart, 4);
    EXPECT_EQ(plan.levels[0].minSpaceLow, 0);
}

// Every draw of a full recipe keeps to it.
TEST(LevelDraft, KeepsToItsRecipe) {
    LevelPlan recipe;
    recipe.columns = 6;
    recipe.rows = 8;
    recipe.colors = {Enum_CarColor::Red, Enum_CarColor::Green};
    recipe.types = {Enum_CarType::Level1, Enum_CarType::Level3};
    recipe.noEntry = 3;
    recipe.patrols = 2;
    recipe.secondArea = {4, 7};
    recipe.safeAreaStart = 4;
    recipe.placedCars = 4;
    recipe.cameraFreeRows = 2;
    // One generator runs through all forty draws, so each draw starts from a different state, yet
    // the fixed seed makes a failure at a given draw number come back on the next run.
    std::mt19937_64 random(5);
    for (int draw = 0; draw < 40; ++draw) {
        SCOPED_TRACE("draw " + std::to_string(draw));
        const LevelDraft draft = DrawLevel(recipe, random);
        ASSERT_EQ(draft.areas.size(), 2u);
        const auto& first = draft.areas[0];
        ASSERT_EQ(first.size(), 8u);
        const int ambulance = draft.ambulanceColumn;
        // In six columns the ambulance keeps off both edges.
        EXPECT_TRUE(ambulance >= 1 && ambulance <= 4);
        int barred = 0, placed = 0;
        for (size_t y = 0; y < first.size(); ++y) {
            ASSERT_EQ(first[y].size(), 6u);
            for (size_t x = 0; x < first[y].size(); ++x) {
                std::string code = first[y][x];
                // The front rows stop the camera, whatever else their slots are.
                EXPECT_EQ(y < 2, code.back() == 'c') << code << " at (" << x << ", " << y << ")";
                if (code == "c") code = ".";
                // Without the camera letter "R1c" counts as the car R1 and "#c" as a barred slot,
                // so the totals after the loop include the front rows. An empty front slot is left
                // with at most one letter, which the checks below pass over.
                if (y < 2) code.pop_back();
                if (y == 7) {
                    EXPECT_EQ(code, static_cast<int>(x) == ambulance ? "A" : "x");
                }
                if (code == "#") {
                    ++barred;
                    EXPECT_LT(y, 6u) << "a barred slot among the ambulance's rows";
                }
                // Two letters mean a car here. Two colours and two levels allow just these four
                // codes, so a Level2 car or a blue one is reported.
                if (code.size() == 2 && code != "R1" && code != "R3" && code != "G1" && code != "G3") {
                    ADD_FAILURE() << "a car off the recipe: " << code;
                } else if (code.size() == 2) {
                    ++placed;
                    EXPECT_LE(y, 4u) << "a placed car beyond the rows the fill gives cars";
                }
            }
        }
        EXPECT_EQ(barred, 3);
        EXPECT_EQ(placed, 4);
        // Row 6 is the one ahead of the ambulance's row 7. With the ambulance in column 2, columns
        // 1 to 3 are ruled out and only 4 and 5 can hold a patrol of two slots.
        for (const PatrolDraft& patrol : draft.patrols) {
            EXPECT_EQ(patrol.row, 6);
            EXPECT_GE(patrol.length, 2);
            for (int x = patrol.fromColumn; x < patrol.fromColumn + patrol.length; ++x) {
                EXPECT_GT(std::abs(x - ambulance), 1) << "a patrol beside the ambulance's column";
                // The drawing shows a patrol's slots as closed; where it runs is held only in the
                // draft's patrol list.
                EXPECT_EQ(first[6][static_cast<size_t>(x)], "x");
            }
        }
        const auto& second = draft.areas[1];
        ASSERT_EQ(second.size(), 4u);
        int cars = 0;
        for (size_t y = 0; y < second.size(); ++y)
            for (const std::string& code : second[y]) {
                // Codes are compared whole in this area, with no camera letter taken off, so
                // anything but an empty slot must be one of the recipe's four cars.
                if (code == ".") continue;
                ++cars;
                EXPECT_LT(y, 3u) << "a car in the back row, where the ambulance crosses in";
                EXPECT_TRUE(code == "R1" || code == "R3" || code == "G1" || code == "G3") << code;
            }
        EXPECT_EQ(cars, 7);
    }
}

std::string TextOf(const std::filesystem::path& file) {
    // Binary mode keeps line ends as they are on disk, so equal text means equal bytes. A file
    // that cannot be opened reads as empty text.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A level written under a shipped level's name replaces it in the scratch folder only.
TEST(ScratchData, WritesOverAGameLevelWithoutTouchingTheGamesFile) {
    const std::filesystem::path shipped = TestSupport::GameDataFolder() / "Levels" / "Level_4.json";
    // Read before the scratch folder exists, so the later comparison would show a write that went
    // through to the game's own file.
    const std::string before = TextOf(shipped);
    ScratchData data(TestSupport::GameDataFolder());
    // The bare name goes in and the name with its folder comes back, the form in which the fills
    // load a level.
    EXPECT_EQ(data.WriteLevel("Level_4", "{}"), "Levels/Level_4");
    EXPECT_EQ(TextOf(data.Path() / "Levels" / "Level_4.json"), "{}");
    EXPECT_EQ(TextOf(shipped), before);
    EXPECT_EQ(TextOf(data.Path() / "Level Settings.json"), TextOf(TestSupport::GameDataFolder() / "Level Settings.json"));
}

// A directory is listed in no set order; the map sorts by file name, so two folders compare equal
// whenever their names and contents match.
std::map<std::string, std::string> FilesIn(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files[entry.path().filename().string()] = TextOf(entry.path());
    return files;
}

// A small first area, and one with every hazard the generator writes, a second area and a name.
constexpr const char* SMALL_PLAN = R"({"firstLevel": 4, "candidates": 10, "levels": [
  {"count": 2, "columns": 4, "rows": 5, "usableColors": ["Red", "Blue"], "usableTypes": ["Level1"],
   "minSpaceCount": [2, 4], "moveMargin": 4},
  {"columns": 5, "rows": 6, "usableColors": ["Red", "Blue"], "usableTypes": ["Level1", "Level2"],
   "minSpaceCount": [3, 5], "moveMargin": 4, "noEntry": 1, "patrols": 1, "roadCars": 1,
   "secondArea": {"rows": 3, "cars": 2}, "placedCars": 1, "cameraFreeRows": 1,
   "levelNameType": "Bonus", "levelName": "Test Lot"}]})";

TEST(LevelGenerator, TheSameSeedGivesTheSameLevelsAndTheCheckerWinsThem) {
    const Engine::LogLevel printLevel = Engine::Log::PrintLevel();
    Engine::Log::SetPrintLevel(Engine::LogLevel::Warning);
    TestSupport::TempFolder folder("levelgen");
    const ChapterPlan plan = ReadPlan(folder, SMALL_PLAN);
    GenerateOptions options;
    options.seed = 11;
    std::vector<GeneratedLevel> made;
    for (const char* run : {"first", "second"}) {
        // A new generator for each run, so the second cannot lean on anything the first one kept,
        // and equal files must come from the seed and the plan.
        LevelGenerator generator(TestSupport::GameDataFolder(), options);
        for (size_t i = 0; i < plan.levels.size(); ++i) {
            GeneratedLevel level = generator.Make(plan, i);
            ASSERT_TRUE(level.kept) << level.Name() << " " << level.unfitReason;
            LevelGenerator::Write(level, folder.Path() / run);
            // The comparison needs a std::string, since two char pointers would compare addresses.
            // The level is moved away only after it has been written.
            if (run == std::string("first")) made.push_back(std::move(level));
        }
    }
    const auto first = FilesIn(folder.Path() / "first");
    // Two files for each level: three levels, numbered 4 to 6 from firstLevel, make six files.
    EXPECT_EQ(first.size(), 2 * plan.levels.size());
    EXPECT_EQ(first, FilesIn(folder.Path() / "second"));
    EXPECT_NE(first.at("Level_6.json").find("\"levelNameType\": \"Bonus\",\n  \"levelName\": \"Test Lot\""), std::string::npos)
        << first.at("Level_6.json");

    // The written files, read by the game beside its own levels, are won as the generator said.
    ScratchData data(TestSupport::GameDataFolder());
    // The stem drops ".json", because WriteLevel takes the name without it.
    for (const auto& [name, text] : first) data.WriteLevel(std::filesystem::path(name).stem().string(), text);
    LevelCheck::GameFills fills(data.Path());
    for (const GeneratedLevel& level : made) {
        SCOPED_TRACE(level.Name());
        const LevelCheck::LevelResult result = LevelCheck::CheckLevel(fills, "Levels/" + level.Name(), {});
        EXPECT_EQ(result.maxMoves, level.result.maxMoves);
        EXPECT_GE(result.WonShare(), KEEP_SHARE);
        // Equal counts, not just a share above the limit: the check on the written files has to
        // repeat the generator's own result for the level, as must the novice's share below.
        EXPECT_EQ(result.Won(), level.result.Won());
        EXPECT_EQ(result.NoviceShare(), level.result.NoviceShare());
    }
    Engine::Log::SetPrintLevel(printLevel);
}

}  // namespace
}  // namespace LevelGen
