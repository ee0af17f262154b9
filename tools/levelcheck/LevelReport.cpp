/*
 * Checks a level over a run of seeds and turns the outcome into figures and text. CheckLevel works
 * in two stages: it first takes every fill from the game on the calling thread, then lets several
 * threads search and play the finished boards. The figures of LevelResult are computed from its
 * seeds on each call, so no stored total can fall out of step. FormatReport only reads those
 * results, while FormatPlan replays one plan on a fresh board model to tell what each swipe did.
 */
#include "tools/levelcheck/LevelReport.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

#include "board/BoardModel.h"
#include "tools/levelcheck/BoardText.h"
#include "tools/levelcheck/CarefulBot.h"
#include "tools/levelcheck/NoviceBot.h"

namespace LevelCheck {

namespace {

// Only won fills give a length, so the fewest, median and quartiles say nothing about the fills
// that were missed. The ascending order is what Quantile and Fewest rely on.
std::vector<int> PlanLengths(const LevelResult& level) {
    std::vector<int> lengths;
    for (const SeedResult& seed : level.seeds)
        if (seed.plan.won) lengths.push_back(static_cast<int>(seed.plan.swipes.size()));
    std::sort(lengths.begin(), lengths.end());
    return lengths;
}

// The share of all fills whose flag is set.
double Share(const LevelResult& level, bool SeedResult::*won) {
    // The member pointer picks which player's flag is counted, so both shares use the same rule.
    // No seeds gives 0 instead of dividing by zero.
    if (level.seeds.empty()) return 0.0;
    const auto count = std::count_if(level.seeds.begin(), level.seeds.end(), [won](const SeedResult& s) { return s.*won; });
    return static_cast<double>(count) / static_cast<double>(level.seeds.size());
}

std::string Fixed(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string Pad(std::string text, size_t width, bool right = false) {
    // Text that is too long is kept whole, so a long level name shifts its row but loses nothing.
    if (text.size() >= width) return text;
    const std::string space(width - text.size(), ' ');
    return right ? space + text : text + space;
}

}  // namespace

// The input must be in ascending order. The rank may fall between two entries and the result is
// then interpolated: for 8, 10, 13, 20 and q 0.25 the rank is 0.75, giving 8 + 0.75 * 2 = 9.5; for
// q 0.5 it is 1.5, giving 11.5.
double Quantile(const std::vector<int>& sorted, double q) {
    if (sorted.empty()) return 0.0;
    const double rank = q * static_cast<double>(sorted.size() - 1);
    const size_t below = static_cast<size_t>(rank);
    // Held at the last entry, for q = 1 or a single value, where below + 1 would be past the end.
    const size_t above = std::min(below + 1, sorted.size() - 1);
    return sorted[below] + (rank - static_cast<double>(below)) * (sorted[above] - sorted[below]);
}

size_t LevelResult::Won() const {
    return static_cast<size_t>(std::count_if(seeds.begin(), seeds.end(), [](const SeedResult& s) { return s.plan.won; }));
}

int LevelResult::Fewest() const {
    const std::vector<int> lengths = PlanLengths(*this);
    return lengths.empty() ? 0 : lengths.front();
}

// With no plan found this is 0, and Spare() then equals maxMoves.
double LevelResult::Median() const { return Quantile(PlanLengths(*this), 0.5); }

double LevelResult::LowerQuartile() const { return Quantile(PlanLengths(*this), 0.25); }

double LevelResult::UpperQuartile() const { return Quantile(PlanLengths(*this), 0.75); }

double LevelResult::NoviceShare() const { return Share(*this, &SeedResult::noviceWon); }

double LevelResult::CarefulShare() const { return Share(*this, &SeedResult::carefulWon); }

// Returns the seeds themselves, not their positions, so each can be handed to --plan to look at
// that fill.
std::vector<uint64_t> LevelResult::Missed() const {
    std::vector<uint64_t> missed;
    for (const SeedResult& seed : seeds)
        if (!seed.plan.won) missed.push_back(seed.seed);
    return missed;
}

// The search's whole flag is read two ways: on a won plan it means no shorter one exists, and on a
// missed fill, in ProvenLost, that none exists at all.
size_t LevelResult::Shortest() const {
    return static_cast<size_t>(
        std::count_if(seeds.begin(), seeds.end(), [](const SeedResult& s) { return s.plan.won && s.plan.whole; }));
}

size_t LevelResult::ProvenLost() const {
    return static_cast<size_t>(
        std::count_if(seeds.begin(), seeds.end(), [](const SeedResult& s) { return !s.plan.won && s.plan.whole; }));
}

size_t LevelResult::ThroughPatrol() const {
    return static_cast<size_t>(
        std::count_if(seeds.begin(), seeds.end(), [](const SeedResult& s) { return s.plan.won && s.plan.throughPatrol; }));
}

LevelResult CheckLevel(GameFills& fills, const std::string& levelName, const CheckOptions& options) {
    LevelResult result;
    result.name = levelName;
    std::vector<FilledBoard> boards;
    // boards[i] and result.seeds[i] belong to the same fill. Both vectors reach their full size
    // here, before any thread starts, so no element moves while the workers hold references to
    // them. If a load throws, no thread has been started yet.
    for (int i = 0; i < options.seeds; ++i) {
        const uint64_t seed = options.firstSeed + static_cast<uint64_t>(i);
        boards.push_back(fills.Load(levelName, seed));
        result.seeds.push_back({seed, {}});
    }
    // These figures are treated as the level's own, the same for every seed, so the first board
    // speaks for all.
    if (!boards.empty()) {
        result.maxMoves = boards.front().maxMoves;
        result.columns = boards.front().shape.areas[0].columns;
        result.rows = boards.front().shape.areas[0].rows;
        result.patrols = boards.front().patrolCount;
        result.roadCars = boards.front().roadCarCount;
        if (boards.front().shape.HasSecondArea()) {
            const GAME::Board::BoardArea& second = boards.front().shape.areas[1];
            // Row rows - 1 is the back row, where the ambulance arrives when it crosses over.
            for (int x = 0; x < second.columns; ++x)
                if (GAME::Board::IsCar(second.cells[static_cast<size_t>(second.Index({x, second.rows - 1}))]))
                    result.crowdedArrivals.push_back(x);
        }
    }
    std::atomic<size_t> nextBoard{0};
    auto work = [&] {
        // The atomic counter hands each index to exactly one thread, and a thread that finishes
        // early simply takes the next board. Each thread writes only to its own element of
        // result.seeds, so no lock is needed.
        for (size_t i = nextBoard++; i < boards.size(); i = nextBoard++) {
            result.seeds[i].plan = FindPlan(boards[i], options.search);
            result.seeds[i].noviceWon = NoviceWins(boards[i], result.seeds[i].seed);
            result.seeds[i].carefulWon = CarefulWins(boards[i], result.seeds[i].seed);
        }
    };
    std::vector<std::thread> workers;
    // Counting starts at 1 because the calling thread works too: 2 threads means one extra, and 0
    // or less leaves all the work to the caller.
    for (int t = 1; t < std::max(1, options.threads); ++t) workers.emplace_back(work);
    work();
    // The workers use boards, result and nextBoard by reference, so all must be finished before
    // this function returns.
    for (std::thread& worker : workers) worker.join();
    return result;
}

std::string FormatReport(const std::vector<LevelResult>& levels, const CheckOptions& options) {
    std::string out = "seeds " + std::to_string(options.firstSeed) + " to " +
                      std::to_string(options.firstSeed + static_cast<uint64_t>(options.seeds) - 1) + "\n";
    out += "level                  moves  won            fewest  median  spread  spare  shortest  novice  careful\n";
    for (const LevelResult& level : levels) {
        // A width changed here needs the same change in the heading row. The shortest column
        // counts out of the won fills, not all of them: with 180 of 200 won and 150 proven
        // shortest it reads 150/180.
        out += Pad(level.name, 23) + Pad(std::to_string(level.maxMoves), 7) +
               Pad(std::to_string(level.Won()) + "/" + std::to_string(level.seeds.size()), 9) +
               Pad(Fixed(100.0 * level.WonShare(), 0) + "%", 5, true) + "  " +
               Pad(std::to_string(level.Fewest()), 6, true) + "  " + Pad(Fixed(level.Median(), 1), 6, true) + "  " +
               Pad(Fixed(level.Spread(), 1), 6, true) + "  " + Pad(Fixed(level.Spare(), 1), 5, true) + "  " +
               Pad(std::to_string(level.Shortest()) + "/" + std::to_string(level.Won()), 8, true) + "  " +
               Pad(Fixed(100.0 * level.NoviceShare(), 0) + "%", 6, true) + "  " +
               Pad(Fixed(100.0 * level.CarefulShare(), 0) + "%", 7, true) + "\n";
    }
    out += "(won: fills with a plan found; fewest, median: moves of those plans; spread: their upper minus\n"
           " lower quartile; spare: moves - median; shortest: plans known to be the shortest, the others\n"
           " come from the beam and may be longer; novice: fills won by a player who does not look ahead;\n"
           " careful: fills won by a player who looks two moves ahead)\n";
    // A second pass, so the notes follow the whole table instead of breaking it up.
    for (const LevelResult& level : levels) {
        const std::vector<uint64_t> missed = level.Missed();
        std::string note;
        if (!missed.empty()) {
            note += "  not won with seeds";
            // With 55 missed seeds the first 40 are listed, followed by the total; the count of
            // proven losses still covers all 55.
            for (size_t i = 0; i < missed.size() && i < 40; ++i) note += " " + std::to_string(missed[i]);
            if (missed.size() > 40) note += " ... (" + std::to_string(missed.size()) + " in all)";
            note += "; " + std::to_string(level.ProvenLost()) + " of them cannot be won at all\n";
        }
        if (level.patrols > 0)
            note += "  " + std::to_string(level.patrols) +
                    " patrol(s): the plans never move a car into, out of or along a patrol's slots; in " +
                    std::to_string(level.ThroughPatrol()) + " plan(s) the ambulance drives over one\n";
        if (!level.crowdedArrivals.empty()) {
            note += "  the second area's back row holds a car in column(s)";
            for (int x : level.crowdedArrivals) note += " " + std::to_string(x);
            note += ": an ambulance crossing into that column lands on it (the board file should leave them empty)\n";
        }
        if (level.roadCars > 0)
            note += "  " + std::to_string(level.roadCars) +
                    " road car(s) cross the exit road: not part of the board; the plans do not time the exit\n";
        // A level with nothing to remark on is left out of the notes.
        if (!note.empty()) out += level.name + "\n" + note;
    }
    return out;
}

std::string FormatPlan(const FilledBoard& board, const Plan& plan) {
    std::string out = Describe(board.shape);
    out += "moves " + std::to_string(board.maxMoves) + "\n";
    // The model points into board.shape, so board must stay in place during the replay.
    GAME::Board::BoardModel s = board.Start();
    int step = 0;
    for (const Swipe& swipe : plan.swipes) {
        // Read before the swipe, which may carry the ambulance across: the swipe's coordinates
        // belong to this area, the ambulance's to the one it ends in.
        const int area = s.AreaIndex();
        const GAME::Board::SwipeOutcome outcome = s.Play(swipe.at, swipe.direction);
        out += Pad(std::to_string(++step) + ".", 4) + "(" + std::to_string(swipe.at.x) + ", " +
               std::to_string(swipe.at.y) + ", " + std::to_string(swipe.direction.x) + ", " +
               std::to_string(swipe.direction.y) + ")" + (board.shape.HasSecondArea() ? (area == 0 ? " first area" : " second area") : "") +
               "  " + OutcomeName(outcome) + "; ambulance at (" + std::to_string(s.Ambulance().x) + ", " +
               std::to_string(s.Ambulance().y) + ")" + (s.AreaIndex() != area ? " of the second area" : "") +
               (s.GetOutcome() == GAME::Board::Outcome::Won ? ", front line: won" : "") + "\n";
    }
    // An unwon plan is reported as a proof only when the search was whole; otherwise a winning
    // plan may still exist.
    if (!plan.won) out += plan.whole ? "no plan wins this fill\n" : "no plan found (the search is not whole here)\n";
    else out += plan.whole ? "a shortest plan\n" : "a plan (the search was not whole: shorter ones may exist)\n";
    return out;
}

}  // namespace LevelCheck
