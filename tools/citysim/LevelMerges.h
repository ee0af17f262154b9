#pragma once
// LevelMerges: how many merges a first-try win of a level plays, and so what it pays, estimated
// over a handful of seeded fills of the game's own fill. A fill's winning game is the novice's
// when the novice wins it (a player who takes the merges at hand), else the careful player's
// (who looks two moves ahead, as a player does on a harder board), else the plan the search
// found, which merges least; the estimate is the median merges of the fills won any of these
// ways. Deterministic: the same seeds give the same figures.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/levelcheck/GameFills.h"
#include "tools/levelcheck/PlanSearch.h"

namespace CitySim {

struct LevelMerges {
    std::string name;
    double merges = 0.0;
    int fills = 0;
    int wonByNovice = 0;
    int wonByCareful = 0;
    int wonByPlan = 0;

    int Won() const { return wonByNovice + wonByCareful + wonByPlan; }
};

struct MergeOptions {
    uint64_t firstSeed = 1;
    int seeds = 5;
    // The fills are taken from the game one after another; the games are played on this many threads.
    int threads = 2;
    LevelCheck::SearchOptions search;
};

LevelMerges EstimateMerges(LevelCheck::GameFills& fills, const std::string& levelName, const MergeOptions& options);

// Every level of "Level Settings", in play order.
std::vector<LevelMerges> EstimateCampaign(LevelCheck::GameFills& fills, const MergeOptions& options);

}  // namespace CitySim
