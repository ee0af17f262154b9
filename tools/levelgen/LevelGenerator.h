#pragma once
// LevelGenerator: makes the levels of a chapter plan. For each level it draws boards from the
// level's recipe, fills each through the game as the checker does, and keeps the first board
// whose fills the checker wins often enough within its moves (and a novice as often as the
// recipe asks) and that is not a board made before: the game fills a level anew each time, so
// two levels are two only when their files differ. Moves given as a margin are tuned first: the median plan of a few fills with
// moves to spare, rounded up, plus the margin. Every draw comes from the seed and the level's
// number, so the same plan and seed give the same files.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/levelcheck/GameFills.h"
#include "tools/levelcheck/LevelReport.h"
#include "tools/levelgen/ChapterPlan.h"
#include "tools/levelgen/LevelDraft.h"
#include "tools/levelgen/ScratchData.h"

namespace LevelGen {

// The share of fills the checker must win for a board to be kept.
constexpr double KEEP_SHARE = 0.95;

struct GenerateOptions {
    uint64_t seed = 1;
    // Fills checked per board.
    int fills = 200;
    int threads = 2;
};

struct GeneratedLevel {
    int number = 0;
    bool kept = false;
    int candidates = 0;
        // Candidates dropped: no room for the recipe's patrols or the game could not fill them (the
    // last reason kept), the same board as a level made before, the checker won too few, the
    // novice's share was out of the recipe's range.
    int unfit = 0;
    std::string unfitReason;
    int repeats = 0;
    int tooHard = 0;
    int offNovice = 0;
    LevelDraft draft;
    LevelCheck::LevelResult result;

    std::string Name() const { return "Level_" + std::to_string(number); }
    std::string BoardName() const { return "Board_" + std::to_string(number); }
};

class LevelGenerator {
public:
    LevelGenerator(const std::filesystem::path& gameData, const GenerateOptions& options);

    // Level `index` of the plan (its number is the plan's first plus the index).
    GeneratedLevel Make(const ChapterPlan& plan, size_t index);

    // Level_N.json and Board_N.json of a kept level into the folder (made as needed).
    static void Write(const GeneratedLevel& level, const std::filesystem::path& folder);

private:
    // The draft written to the scratch folder under a fresh name and checked over `fills` fills.
    LevelCheck::LevelResult Check(const LevelDraft& draft, int fills);

    GenerateOptions options;
    ScratchData scratch;
    LevelCheck::GameFills fills;
    int written = 0;
    // The boards of the levels made so far, as their files write them.
    std::vector<std::string> madeBoards;
};

}  // namespace LevelGen
