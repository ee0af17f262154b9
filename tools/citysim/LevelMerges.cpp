/*
 * Estimates a level's merges by playing several seeded fills on a few threads. The boards are
 * loaded first, on the calling thread. The threads then draw boards from a shared counter and try
 * the novice, the careful player and the plan search in turn until one wins. Results are stored by
 * board index, so the tally and the median do not depend on which thread finishes first.
 */
#include "tools/citysim/LevelMerges.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "tools/levelcheck/CarefulBot.h"
#include "tools/levelcheck/LevelReport.h"
#include "tools/levelcheck/NoviceBot.h"

namespace CitySim {

LevelMerges EstimateMerges(LevelCheck::GameFills& fills, const std::string& levelName, const MergeOptions& options) {
    LevelMerges level;
    level.name = levelName;
    std::vector<LevelCheck::FilledBoard> boards;
    // With firstSeed 1 and seeds 3 the fills use 1, 2 and 3; both players below get the same seed
    // as their board.
    for (int i = 0; i < options.seeds; ++i) boards.push_back(fills.Load(levelName, options.firstSeed + static_cast<uint64_t>(i)));
    level.fills = static_cast<int>(boards.size());
    // A fill's merges, -1 when it was not won, and who won it.
    enum class By { Novice, Careful, Plan };
    std::vector<int> merges(boards.size(), -1);
    std::vector<By> by(boards.size(), By::Plan);
    std::atomic<size_t> nextBoard{0};
    auto work = [&] {
        // The atomic increment gives an index to one thread alone, so writing merges[i] and by[i]
        // needs no lock.
        for (size_t i = nextBoard++; i < boards.size(); i = nextBoard++) {
            const LevelCheck::NoviceGame novice = LevelCheck::PlayNovice(boards[i], options.firstSeed + i);
            if (novice.won) {
                merges[i] = novice.merges;
                by[i] = By::Novice;
                continue;
            }
            const std::vector<LevelCheck::Swipe> careful = LevelCheck::CarefulGame(boards[i], options.firstSeed + i);
            if (LevelCheck::Replay(boards[i], careful).GetOutcome() == GAME::Board::Outcome::Won) {
                merges[i] = LevelCheck::CountMerges(boards[i], careful);
                by[i] = By::Careful;
                continue;
            }
            // Only the fills both players lose pay for a search.
            const LevelCheck::Plan plan = LevelCheck::FindPlan(boards[i], options.search);
            // by[i] has been Plan from the start, so only the count is stored.
            if (plan.won) merges[i] = LevelCheck::CountMerges(boards[i], plan.swipes);
        }
    };
    std::vector<std::thread> workers;
    // The calling thread plays too: threads = 2 starts one worker, and zero or less starts none.
    for (int t = 1; t < std::max(1, options.threads); ++t) workers.emplace_back(work);
    work();
    for (std::thread& worker : workers) worker.join();
    std::vector<int> won;
    for (size_t i = 0; i < boards.size(); ++i) {
        // A win without a merge is 0 and still counts.
        if (merges[i] < 0) continue;
        won.push_back(merges[i]);
        ++(by[i] == By::Novice ? level.wonByNovice : by[i] == By::Careful ? level.wonByCareful : level.wonByPlan);
    }
    std::sort(won.begin(), won.end());
    level.merges = LevelCheck::Quantile(won, 0.5);
    return level;
}

std::vector<LevelMerges> EstimateCampaign(LevelCheck::GameFills& fills, const MergeOptions& options) {
    std::vector<LevelMerges> levels;
    for (const std::string& name : fills.LevelNames()) levels.push_back(EstimateMerges(fills, name, options));
    return levels;
}

}  // namespace CitySim
