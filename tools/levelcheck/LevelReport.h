#pragma once
// LevelReport: a level checked over a run of seeds: each seed's fill taken from the game, a
// plan searched for it and a novice's and a careful player's games played on it, and the figures
// a level maker tunes by (fills won, fewest and median moves of the plans, their spread, the moves
// to spare, the shares the two players win, the seeds missed).
#include <cstdint>
#include <string>
#include <vector>

#include "tools/levelcheck/FilledBoard.h"
#include "tools/levelcheck/GameFills.h"
#include "tools/levelcheck/PlanSearch.h"

namespace LevelCheck {

// The q-quantile of sorted counts, between the two nearest ranks; 0 when there are none.
double Quantile(const std::vector<int>& sorted, double q);

struct SeedResult {
    uint64_t seed = 0;
    Plan plan;
    bool noviceWon = false;
    bool carefulWon = false;
};

struct LevelResult {
    std::string name;
    int maxMoves = 0;
    // The first area's size.
    int columns = 0;
    int rows = 0;
    int patrols = 0;
    int roadCars = 0;
    // Columns where the second area's back row holds an authored car: the ambulance crossing
    // over there lands on it.
    std::vector<int> crowdedArrivals;
    std::vector<SeedResult> seeds;

    size_t Won() const;
    double WonShare() const { return seeds.empty() ? 0.0 : static_cast<double>(Won()) / static_cast<double>(seeds.size()); }
    // Over the plans found; 0 when none was.
    int Fewest() const;
    double Median() const;
    // The lower and upper quartiles of the plans' moves, and the distance between them.
    double LowerQuartile() const;
    double UpperQuartile() const;
    double Spread() const { return UpperQuartile() - LowerQuartile(); }
    double Spare() const { return maxMoves - Median(); }
    // Fills the novice bot wins within the moves.
    double NoviceShare() const;
    // Fills the careful bot wins within the moves.
    double CarefulShare() const;
    std::vector<uint64_t> Missed() const;
    // Plans known to be shortest (their search was whole).
    size_t Shortest() const;
    // Missed fills whose search was whole: no plan exists (under the patrol rule).
    size_t ProvenLost() const;
    // Plans on which the ambulance drives over a patrol slot.
    size_t ThroughPatrol() const;
};

struct CheckOptions {
    uint64_t firstSeed = 1;
    int seeds = 200;
    int threads = 2;
    SearchOptions search;
};

// Fills every seed through the game (one after another: the game is one), then searches the
// plans and plays the two bots on `threads` threads.
LevelResult CheckLevel(GameFills& fills, const std::string& levelName, const CheckOptions& options);

// The campaign table: one row per level, then a note per level on what it missed and on its
// hazards.
std::string FormatReport(const std::vector<LevelResult>& levels, const CheckOptions& options);

// One seed's board and plan, swipe by swipe as (x, y, dx, dy), with what each swipe did.
std::string FormatPlan(const FilledBoard& board, const Plan& plan);

}  // namespace LevelCheck
