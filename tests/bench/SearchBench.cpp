// The verdict of a settled board (hint and lost-board proof), on positions met in play, each run
// in timed slices of 2 ms as a frame of the game runs it:
//   hint_ms_p95_6x10      CPU milliseconds until Winnable, 95th percentile, over the winnable
//                         positions on the campaign's boards of 6 x 10 slots and more (also the
//                         share of them with a hint and the longest)
//   lost_proof_ms_p95     CPU milliseconds until the verdict, 95th percentile, over positions on
//                         boards of up to 6 x 10 slots with up to 8 moves left that both beams
//                         miss (also how many ended no way left, undecided or winnable)
//   search_slice_us_max   the longest slice of all those verdicts, wall microseconds (also the
//                         99th percentile, the longest in the thread's own CPU time, and the
//                         most memory a search held)
// The bench binary does not link the soak bot, so the positions come from the level checker's
// players over a fill of every fifth level of the campaign (GameFills): the careful bot's games (most of them won,
// what a thoughtful player leaves behind) and a hasty player's (a swipe drawn at random among
// those that spend a move, what an impatient player leaves behind: mostly lost boards). Every
// position after each swipe is taken while the level is undecided. Collected before the clock
// runs; timed is the verdict alone, on one thread.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "board/BoardAdvisor.h"
#include "board/BoardModel.h"
#include "board/BoardVerdict.h"
#include "engine/time/WorkSlice.h"
#include "support/TestSupport.h"
#include "tools/levelcheck/CarefulBot.h"
#include "tools/levelcheck/FilledBoard.h"
#include "tools/levelcheck/GameFills.h"
#include "tools/levelcheck/PlanSearch.h"

namespace {

using GAME::Board::BoardModel;
using GAME::Board::BoardVerdict;
using Verdict = BoardVerdict::Verdict;

const std::vector<std::string> TUTORIALS = {"Levels/Level_1", "Levels/Level_2"};
// Every fifth level of the campaign, one fill each.
constexpr size_t LEVEL_STRIDE = 5;
constexpr int LARGE_SLOTS = 6 * 10;
constexpr int MOST_MOVES_LEFT = 8;

struct Position {
    // The fill the position stands on (positions point at its shape).
    std::shared_ptr<const LevelCheck::FilledBoard> board;
    BoardModel model;
};

int Slots(const LevelCheck::FilledBoard& board) {
    int slots = 0;
    for (int a = 0; a < board.shape.areaCount; ++a)
        slots = std::max(slots, board.shape.areas[static_cast<size_t>(a)].columns * board.shape.areas[static_cast<size_t>(a)].rows);
    return slots;
}

// The start at rest, then the position after each swipe while the level is undecided.
void Follow(const std::shared_ptr<const LevelCheck::FilledBoard>& board, const std::vector<LevelCheck::Swipe>& swipes,
            std::vector<Position>& into) {
    BoardModel position = board->Start();
    position.Settle();
    if (!position.Decided()) into.push_back({board, position});
    for (const LevelCheck::Swipe& s : swipes) {
        position.Play(s.at, s.direction);
        if (position.Decided()) return;
        into.push_back({board, position});
    }
}

// A swipe at random among those that spend a move, patrols included, until the level is decided.
std::vector<LevelCheck::Swipe> HastyGame(const LevelCheck::FilledBoard& board, uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::vector<LevelCheck::Swipe> game;
    BoardModel position = board.Start();
    position.Settle();
    while (!position.Decided()) {
        std::vector<LevelCheck::Swipe> spending;
        LevelCheck::ForEachSpendingSwipe(position, false, [&](const LevelCheck::Swipe& s, const BoardModel&) {
            spending.push_back(s);
            return false;
        });
        if (spending.empty()) break;
        const LevelCheck::Swipe s = spending[static_cast<size_t>(rng() % spending.size())];
        position.Play(s.at, s.direction);
        game.push_back(s);
    }
    return game;
}

struct Positions {
    std::vector<Position> large;  // on boards of 6 x 10 slots and more
    std::vector<Position> small;  // on boards of up to 6 x 10 slots, up to 8 moves left
};

const Positions& MetInPlay() {
    static const Positions positions = [] {
        Positions met;
        LevelCheck::GameFills fills(TestSupport::GameDataFolder());
        const std::vector<std::string> levels = fills.LevelNames();
        for (size_t i = 0; i < levels.size(); i += LEVEL_STRIDE) {
            if (std::find(TUTORIALS.begin(), TUTORIALS.end(), levels[i]) != TUTORIALS.end()) continue;
            const auto board = std::make_shared<const LevelCheck::FilledBoard>(fills.Load(levels[i], 1));
            std::vector<Position> game;
            Follow(board, LevelCheck::CarefulGame(*board, 1), game);
            Follow(board, HastyGame(*board, 1), game);
            for (const Position& p : game) {
                if (Slots(*board) >= LARGE_SLOTS) met.large.push_back(p);
                // A 6 x 10 board is in both sets.
                if (Slots(*board) <= LARGE_SLOTS && p.model.MovesLeft() <= MOST_MOVES_LEFT) met.small.push_back(p);
            }
        }
        return met;
    }();
    return positions;
}

double CpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

// The value below which the share `p` of the figures lie (the nearest rank).
double Percentile(std::vector<double> figures, double p) {
    if (figures.empty()) return 0.0;
    std::sort(figures.begin(), figures.end());
    const size_t rank = static_cast<size_t>(p * static_cast<double>(figures.size()) + 0.999999);
    return figures[std::min(figures.size(), std::max<size_t>(rank, 1)) - 1];
}

double Max(const std::vector<double>& figures) { return figures.empty() ? 0.0 : *std::max_element(figures.begin(), figures.end()); }

// A verdict run as the game runs it, a timed 2 ms slice a frame: its CPU milliseconds in all,
// each slice's wall microseconds, whether both beams missed.
struct Judged {
    Verdict verdict = Verdict::Idle;
    bool hint = false;
    bool beamsMissed = false;
    double ms = 0.0;
    size_t bytes = 0;  // the most the search held
};

// One verdict judges every position, as the game keeps one for all its boards: the table of
// positions it grew for one search serves the next.
Judged Judge(BoardVerdict& verdict, const BoardModel& position, std::vector<double>& slices, std::vector<double>& sliceCpu) {
    Judged judged;
    const double start = CpuMilliseconds();
    verdict.Start(position);
    while (!verdict.Done()) {
        const auto begin = std::chrono::steady_clock::now();
        const double cpuBegin = CpuMilliseconds();
        GAME::Scripts::BoardAdvisor::RunSlice(verdict, Engine::WorkSlice::Timed(GAME::Scripts::BoardAdvisor::SLICE_MICROSECONDS));
        slices.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count());
        sliceCpu.push_back((CpuMilliseconds() - cpuBegin) * 1000.0);
        judged.bytes = std::max(judged.bytes, verdict.Search().Bytes());
    }
    judged.ms = CpuMilliseconds() - start;
    judged.verdict = verdict.Get();
    judged.hint = verdict.HasHint();
    judged.beamsMissed = verdict.SearchingWhole();
    return judged;
}

void BoardVerdicts(benchmark::State& state) {
    const Positions& met = MetInPlay();
    std::vector<double> hintMs, proofMs, slices, sliceCpu;
    size_t bytes = 0;
    BoardVerdict verdict;
    verdict.Reserve();  // as the game does while it loads
    size_t hints = 0, notWinnable = 0, noWayLeft = 0, undecided = 0, winnableWhole = 0;
    for (auto _ : state) {
        for (const Position& p : met.large) {
            const Judged judged = Judge(verdict, p.model, slices, sliceCpu);
            bytes = std::max(bytes, judged.bytes);
            if (judged.verdict != Verdict::Winnable) {
                ++notWinnable;
                continue;
            }
            hintMs.push_back(judged.ms);
            hints += judged.hint ? 1 : 0;
        }
        for (const Position& p : met.small) {
            const Judged judged = Judge(verdict, p.model, slices, sliceCpu);
            bytes = std::max(bytes, judged.bytes);
            if (!judged.beamsMissed) continue;
            proofMs.push_back(judged.ms);
            noWayLeft += judged.verdict == Verdict::NoWayLeft ? 1 : 0;
            undecided += judged.verdict == Verdict::Undecided ? 1 : 0;
            winnableWhole += judged.verdict == Verdict::Winnable ? 1 : 0;
        }
    }
    state.counters["hint_ms_p95_6x10 ms"] = Percentile(hintMs, 0.95);
    state.counters["hint_ms_max_6x10 ms"] = Max(hintMs);
    state.counters["hint_share_6x10"] = hintMs.empty() ? 0.0 : static_cast<double>(hints) / static_cast<double>(hintMs.size());
    state.counters["hint_positions_6x10"] = static_cast<double>(hintMs.size());
    state.counters["hint_not_winnable_6x10"] = static_cast<double>(notWinnable);
    state.counters["lost_proof_ms_p95 ms"] = Percentile(proofMs, 0.95);
    state.counters["lost_proof_ms_max ms"] = Max(proofMs);
    state.counters["lost_proof_no_way_left"] = static_cast<double>(noWayLeft);
    state.counters["lost_proof_undecided"] = static_cast<double>(undecided);
    state.counters["lost_proof_winnable"] = static_cast<double>(winnableWhole);
    state.counters["search_slice_us_max us"] = Max(slices);
    state.counters["search_slice_us_p99 us"] = Percentile(slices, 0.99);
    state.counters["search_slices"] = static_cast<double>(slices.size());
    state.counters["search_slices_over_budget"] = static_cast<double>(
        std::count_if(slices.begin(), slices.end(), [](double us) { return us > GAME::Scripts::BoardAdvisor::SLICE_MICROSECONDS; }));
    // The thread's own time in a slice: a slice the system took the processor from is long on
    // the wall clock only.
    state.counters["search_slice_cpu_us_max us"] = Max(sliceCpu);
    state.counters["search_bytes_max MB"] = static_cast<double>(bytes) / 1e6;
}

}  // namespace

BENCHMARK(BoardVerdicts)->Iterations(1)->Unit(benchmark::kMillisecond);
