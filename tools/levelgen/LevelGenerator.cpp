#include "tools/levelgen/LevelGenerator.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <fstream>
#include <random>
#include <stdexcept>

namespace LevelGen {

namespace {

// Moves while a margin is tuned: more than any plan of the shipped boards needs.
constexpr int TUNING_MOVES = 40;
// Fills whose plans tune the moves; the board is then checked over all of them.
constexpr int TUNING_FILLS = 50;

void WriteFile(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
    if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace

LevelGenerator::LevelGenerator(const std::filesystem::path& gameData, const GenerateOptions& options)
    : options(options), scratch(gameData), fills(scratch.Path()) {}

LevelCheck::LevelResult LevelGenerator::Check(const LevelDraft& draft, int fillCount) {
    const std::string name = "Draft_" + std::to_string(++written);
    scratch.WriteLevel(name + "_Board", draft.BoardJson(name));
    const std::string level = scratch.WriteLevel(name, draft.LevelJson(name, name + "_Board"));
    LevelCheck::CheckOptions check;
    check.seeds = fillCount;
    check.threads = options.threads;
    return LevelCheck::CheckLevel(fills, level, check);
}

GeneratedLevel LevelGenerator::Make(const ChapterPlan& plan, size_t index) {
    const LevelPlan& recipe = plan.levels.at(index);
    GeneratedLevel level;
    level.number = plan.firstLevel + static_cast<int>(index);
    // The standard fixes seed_seq's mixing, so a level's draws depend on the seed and its number alone.
    std::seed_seq seeds{static_cast<uint32_t>(options.seed), static_cast<uint32_t>(options.seed >> 32),
                        static_cast<uint32_t>(level.number)};
    std::mt19937_64 random(seeds);
    while (!level.kept && level.candidates < plan.candidates) {
        ++level.candidates;
        LevelDraft draft = DrawLevel(recipe, random);
        if (static_cast<int>(draft.patrols.size()) < recipe.patrols) {
            ++level.unfit;
            level.unfitReason = "no room for " + std::to_string(recipe.patrols) + " patrol(s) beside the ambulance's column";
            continue;
        }
        // The moves are not drawn: a board is a repeat whatever they come to.
        const std::string board = draft.BoardJson("") + draft.LevelJson("", "");
        if (std::find(madeBoards.begin(), madeBoards.end(), board) != madeBoards.end()) {
            ++level.repeats;
            continue;
        }
        try {
            if (recipe.tuneMoves) {
                draft.maxMoveCount = TUNING_MOVES;
                const LevelCheck::LevelResult tuning = Check(draft, std::min(options.fills, TUNING_FILLS));
                // With every move it could want, a board that misses more fills than the final
                // check may miss among all its fills cannot be kept with fewer.
                const size_t mayMiss = static_cast<size_t>((1.0 - KEEP_SHARE) * options.fills);
                if (tuning.Won() == 0 || tuning.seeds.size() - tuning.Won() > mayMiss) {
                    ++level.tooHard;
                    continue;
                }
                draft.maxMoveCount = static_cast<int>(std::ceil(tuning.Median())) + recipe.moveMargin;
            }
            LevelCheck::LevelResult result = Check(draft, options.fills);
            if (result.WonShare() < KEEP_SHARE) {
                ++level.tooHard;
                continue;
            }
            if (result.NoviceShare() < recipe.noviceLow || result.NoviceShare() > recipe.noviceHigh) {
                ++level.offNovice;
                continue;
            }
            level.kept = true;
            madeBoards.push_back(board);
            level.draft = std::move(draft);
            level.result = std::move(result);
        } catch (const std::exception& error) {
            // The recipe asks for more empty slots than the board has, or the like: the next draw
            // may fit, and the message tells the plan's author if none does.
            ++level.unfit;
            level.unfitReason = error.what();
        }
    }
    return level;
}

void LevelGenerator::Write(const GeneratedLevel& level, const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    WriteFile(folder / (level.Name() + ".json"), level.draft.LevelJson(level.Name(), level.BoardName()));
    WriteFile(folder / (level.BoardName() + ".json"), level.draft.BoardJson(level.Name()));
}

}  // namespace LevelGen
