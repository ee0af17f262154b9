// Start-up and memory of the game's own binary in a real window (under Xvfb with Mesa when
// scripts/bench runs it), each against the floor: a bare window program that only clears.
//   startup_ms_first_frame   process start to the first presented frame (the boot screen)
//   startup_ms_gameplay      process start to the first frame of play, less the loading bar's 0.9 s
//   floor_ms_first_frame     the floor's process start to its first presented frame
//   startup_ratio_first_frame
//   startup_ratio_gameplay   startup_ms_gameplay against the floor's first frame
//   rss_mb_peak              peak resident memory, level 10 played for 30 s of game time
//   floor_rss_mb_peak        the floor's, over a few hundred frames
//   rss_ratio
// One clock for each run: this launcher reads CLOCK_MONOTONIC just before it spawns the
// process, the process prints it when its frame is presented ("presented_ns: N") and quits.
// Start-ups are the median of a few runs. Memory runs go through a small launcher of their own
// that reports the peak (see programs/PeakRss.cpp). The processes keep their store in a scratch
// folder.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/ChildProcess.h"
#include "support/TestSupport.h"

namespace {

constexpr int STARTUP_RUNS = 5;
constexpr double LOADING_BAR_MS = 900.0;
constexpr const char* PLAYED_LEVEL = "10";
constexpr const char* PLAYED_SECONDS = "30";
constexpr const char* FLOOR_FRAMES = "600";
constexpr int RUN_LIMIT_MS = 120000;  // a run that never reaches its frame is stopped

struct Run {
    bool ok = false;
    double presentedMs = 0.0;  // from the spawn to the printed clock
    double peakRssMb = 0.0;    // when run through the peak memory launcher
    std::string error;
};

int64_t MonotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Spawns the program with its store under `home`, reads its output to the end and waits for it.
Run Launch(const std::vector<std::string>& command, const std::filesystem::path& home) {
    Run run;
    const int64_t spawnedAt = MonotonicNs();
    const Bench::ChildProcess child = Bench::SpawnChild(command, home);
    if (!child.Started()) {
        run.error = child.error;
        return run;
    }
    const pid_t pid = child.pid;
    const std::string errors = (home / "stderr.log").string();
    std::string text;
    char buffer[4096];
    bool timedOut = false;
    for (;;) {
        pollfd wait{child.output, POLLIN, 0};
        const int left = RUN_LIMIT_MS - static_cast<int>((MonotonicNs() - spawnedAt) / 1000000);
        if (left <= 0 || poll(&wait, 1, left) == 0) {
            timedOut = true;
            kill(pid, SIGKILL);
            break;
        }
        const ssize_t got = read(child.output, buffer, sizeof buffer);
        if (got <= 0) break;
        text.append(buffer, static_cast<size_t>(got));
    }
    close(child.output);
    int status = 0;
    waitpid(pid, &status, 0);
    if (timedOut) {
        run.error = command[0] + " did not finish within " + std::to_string(RUN_LIMIT_MS / 1000) + " s";
        return run;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        run.error = command[0] + " failed (status " + std::to_string(status) + "), see " + errors;
        return run;
    }
    const size_t at = text.find("presented_ns: ");
    if (at != std::string::npos) run.presentedMs = static_cast<double>(std::atoll(text.c_str() + at + 14) - spawnedAt) / 1e6;
    const size_t peak = text.find("peak_rss_kb: ");
    if (peak != std::string::npos) run.peakRssMb = static_cast<double>(std::atoll(text.c_str() + peak + 13)) / 1024.0;
    run.ok = true;
    return run;
}

// The median start-up of a few runs; false (with the error) if any run failed.
bool MedianStartup(const std::vector<std::string>& command, const std::filesystem::path& home, double& ms,
                   std::string& error) {
    std::vector<double> times;
    for (int i = 0; i < STARTUP_RUNS; ++i) {
        const Run run = Launch(command, home);
        if (!run.ok || run.presentedMs <= 0.0) {
            error = run.ok ? command[0] + " printed no presented_ns" : run.error;
            return false;
        }
        times.push_back(run.presentedMs);
    }
    std::sort(times.begin(), times.end());
    ms = times[times.size() / 2];
    return true;
}

bool HaveDisplay(benchmark::State& state) {
    if (std::getenv("DISPLAY")) return true;
    state.SkipWithError("no display (scripts/bench runs this under a virtual X server)");
    return false;
}

void StartupAgainstTheFloor(benchmark::State& state) {
    if (!HaveDisplay(state)) return;
    TestSupport::TempFolder home("bench-startup");
    double firstFrame = 0.0, gameplay = 0.0, floor = 0.0;
    std::string error;
    for (auto _ : state) {
        if (!MedianStartup({SG_GAME_BINARY, "--exit-after", "first-frame"}, home.Path(), firstFrame, error) ||
            !MedianStartup({SG_GAME_BINARY, "--exit-after", "gameplay"}, home.Path(), gameplay, error) ||
            !MedianStartup({SG_FLOOR_BINARY}, home.Path(), floor, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    state.counters["startup_ms_first_frame ms"] = firstFrame;
    state.counters["startup_ms_gameplay ms"] = gameplay - LOADING_BAR_MS;
    state.counters["floor_ms_first_frame ms"] = floor;
    state.counters["startup_ratio_first_frame x"] = firstFrame / floor;
    state.counters["startup_ratio_gameplay x"] = (gameplay - LOADING_BAR_MS) / floor;
}

void PeakMemoryAgainstTheFloor(benchmark::State& state) {
    if (!HaveDisplay(state)) return;
    TestSupport::TempFolder home("bench-memory");
    Run game, floor;
    for (auto _ : state) {
        game = Launch({SG_PEAK_RSS_BINARY, SG_GAME_BINARY, "--play-level", PLAYED_LEVEL, "--seconds", PLAYED_SECONDS},
                      home.Path());
        floor = Launch({SG_PEAK_RSS_BINARY, SG_FLOOR_BINARY, "--frames", FLOOR_FRAMES}, home.Path());
    }
    if (!game.ok || !floor.ok || game.peakRssMb <= 0.0 || floor.peakRssMb <= 0.0) {
        state.SkipWithError(!game.ok ? game.error.c_str() : !floor.ok ? floor.error.c_str() : "no peak memory printed");
        return;
    }
    state.counters["rss_mb_peak MB"] = game.peakRssMb;
    state.counters["floor_rss_mb_peak MB"] = floor.peakRssMb;
    state.counters["rss_ratio x"] = game.peakRssMb / floor.peakRssMb;
}

}  // namespace

BENCHMARK(StartupAgainstTheFloor)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(PeakMemoryAgainstTheFloor)->Iterations(1)->Unit(benchmark::kMillisecond);
