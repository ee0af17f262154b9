// The game's CPU while its screen stands still, in its real window (under Xvfb with Mesa when
// scripts/bench runs it): level 4 from a seeded store, 10 s of its board at rest once the loading
// bar and the intro are over, against the same binary drawing every frame.
//   idle_cpu_percent_native              CPU of the game process over those 10 s, % of one core
//   idle_cpu_percent_native_median       the same in the median second of them
//   idle_cpu_percent_native_every_frame  the same with SIREN_GRID_DRAW_EVERY_FRAME=1
//   idle_cpu_ratio                       the first over the third
// A board at rest still shows the ambulance's impatient emoji, 1.2 s of every 8 s the player
// makes no move; those frames are drawn, with the board copied as kept from its first frame at
// rest, but under Mesa the copy and the interface cost the CPU every pixel they cover. The
// median second is the board at rest between them.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bench/ChildProcess.h"
#include "support/TestSupport.h"

namespace {

constexpr auto SETTLE = std::chrono::seconds(8);
constexpr auto MEASURED = std::chrono::seconds(10);
// The store of a player on level 4 (no tutorial, no hazards), in the game's format.
constexpr const char* LEVEL_4_STORE =
    R"({"version": 1, "ints": {"levelindex": 3, "levelnum": 4}, "reals": {"money": 0}, "texts": {}})";

// A second: the process's CPU is counted in hundredths of a second.
constexpr auto SAMPLE = std::chrono::seconds(1);

struct IdleCpu {
    double mean = -1.0;    // % of one core over the measured seconds; negative when not measured
    double median = -1.0;  // the same in the median sample
};

// The game's CPU over the measured seconds of its board at rest, sampled second by second;
// negative, with the error, when it could not be measured.
IdleCpu IdleCpuPercent(const TestSupport::TempFolder& home, bool everyFrame, std::string& error) {
    home.Write("siren-grid/prefs.json", LEVEL_4_STORE);
    std::vector<std::string> environment;
    if (everyFrame) environment.push_back("SIREN_GRID_DRAW_EVERY_FRAME=1");
    const Bench::ChildProcess game = Bench::SpawnChild({SG_GAME_BINARY}, home.Path(), false, environment);
    if (!game.Started()) {
        error = game.error;
        return {};
    }
    std::this_thread::sleep_for(SETTLE);
    const auto start = std::chrono::steady_clock::now();
    const double before = Bench::CpuSeconds(game.pid);
    std::vector<double> samples;
    double last = before;
    auto lastAt = start;
    bool unreadable = before < 0.0;
    while (lastAt - start < MEASURED) {
        std::this_thread::sleep_until(lastAt + SAMPLE);
        const auto now = std::chrono::steady_clock::now();
        const double cpu = Bench::CpuSeconds(game.pid);
        unreadable = unreadable || cpu < 0.0;
        samples.push_back(100.0 * (cpu - last) / std::chrono::duration<double>(now - lastAt).count());
        last = cpu;
        lastAt = now;
    }
    const double seconds = std::chrono::duration<double>(lastAt - start).count();
    const bool ended = waitpid(game.pid, nullptr, WNOHANG) != 0;
    kill(game.pid, SIGKILL);
    waitpid(game.pid, nullptr, 0);
    if (ended || unreadable) {
        error = "the game ended before it was measured, see " + (home.Path() / "stderr.log").string();
        return {};
    }
    std::sort(samples.begin(), samples.end());
    return {100.0 * (last - before) / seconds, samples[samples.size() / 2]};
}

void IdleAgainstEveryFrame(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display (scripts/bench runs this under a virtual X server)");
        return;
    }
    TestSupport::TempFolder home("bench-idle");
    IdleCpu idle, everyFrame;
    std::string error;
    for (auto _ : state) {
        idle = IdleCpuPercent(home, false, error);
        if (idle.mean >= 0.0) everyFrame = IdleCpuPercent(home, true, error);
        if (idle.mean < 0.0 || everyFrame.mean < 0.0) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    state.counters["idle_cpu_percent_native %"] = idle.mean;
    state.counters["idle_cpu_percent_native_median %"] = idle.median;
    state.counters["idle_cpu_percent_native_every_frame %"] = everyFrame.mean;
    state.counters["idle_cpu_ratio x"] = everyFrame.mean > 0.0 ? idle.mean / everyFrame.mean : 0.0;
}

}  // namespace

BENCHMARK(IdleAgainstEveryFrame)->Iterations(1)->Unit(benchmark::kMillisecond);
