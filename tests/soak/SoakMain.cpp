// The soak runner: plays N levels with the soak bot and prints its figures.
//   siren-grid-soak N [--seed S] [--start I] [--frames F] [--log FILE]
//       a run (of at most F frames when given); FILE gets the log (its last 1,000 actions)
//   siren-grid-soak --replay FILE [--frames F]
//       the run a log was written by, again
// On a break it prints the seed, the break and the last 50 actions, and writes the log
// (to FILE, or soak-<seed>.log in the current folder). Exit code 0 without a break, 1 with one.
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "tests/soak/SoakBot.h"

namespace {

// Resident memory now, in KiB.
long ResidentKiB() {
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

long PeakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

int Usage() {
    std::cerr << "usage: siren-grid-soak N [--seed S] [--start I] [--frames F] [--log FILE]\n"
                 "       siren-grid-soak --replay FILE [--frames F]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int levels = 0;
    uint64_t seed = 1;
    int start = 0;
    uint64_t frames = 0;
    std::string logFile, replayFile;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--seed" && hasValue) seed = std::stoull(argv[++i]);
        else if (arg == "--start" && hasValue) start = std::stoi(argv[++i]);
        else if (arg == "--log" && hasValue) logFile = argv[++i];
        else if (arg == "--frames" && hasValue) frames = std::stoull(argv[++i]);
        else if (arg == "--replay" && hasValue) replayFile = argv[++i];
        else if (!arg.empty() && std::isdigit(static_cast<unsigned char>(arg[0]))) levels = std::stoi(arg);
        else return Usage();
    }
    Soak::SoakBot::Replay replay;
    if (!replayFile.empty()) {
        std::ifstream in(replayFile);
        if (!in) {
            std::cerr << "cannot read " << replayFile << "\n";
            return 2;
        }
        std::stringstream text;
        text << in.rdbuf();
        replay = Soak::SoakBot::ReadReplay(text.str());
        seed = replay.seed;
        start = replay.start;
        levels = replay.levels;
    }
    if (levels <= 0) return Usage();

    Engine::Log::SetPrintLevel(Engine::LogLevel::Error);
    const long rssStart = ResidentKiB();
    const auto began = std::chrono::steady_clock::now();
    Soak::SoakBot bot(seed, start);
    const bool clean = bot.Run(levels, frames);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    // The allocator keeps freed pages of the run's busiest level; handing them back first makes
    // the figure what the game and the bot still hold, so that growth in it is growth in them.
    malloc_trim(0);
    const long rssEnd = ResidentKiB();
    const Soak::Figures& f = bot.GetFigures();

    std::printf("seed %llu start %d: levels played %d, won %d, lost %d, relaunches %d, frames %llu, invariant breaks %zu\n",
                static_cast<unsigned long long>(seed), start, f.played, f.won, f.lost, f.relaunches,
                static_cast<unsigned long long>(f.frames), bot.Breaks().size());
    std::printf("memory: peak RSS %ld KiB, RSS at start %ld KiB, at end %ld KiB; %.1f s (%.0f frames/s)\n", PeakKiB(),
                rssStart, rssEnd, seconds, static_cast<double>(f.frames) / seconds);

    if (!replayFile.empty()) {
        // The same seed must give the same actions; the first difference says where it went apart.
        const auto now = bot.ActionLog();
        if (bot.FirstKeptAction() != replay.from) {
            std::printf("the replay kept its actions from number %llu, the log from %llu: the runs differ in length\n",
                        static_cast<unsigned long long>(bot.FirstKeptAction()),
                        static_cast<unsigned long long>(replay.from));
            return 1;
        }
        for (size_t i = 0; i < replay.actions.size(); ++i) {
            if (i >= now.size() || now[i] != replay.actions[i]) {
                std::printf("the replay went apart from the log at action %zu:\n  log:    %s\n  replay: %s\n", i,
                            replay.actions[i].c_str(), i < now.size() ? now[i].c_str() : "(nothing)");
                return 1;
            }
        }
        std::printf("the replay took the %zu actions of the log\n", replay.actions.size());
    }
    if (clean && logFile.empty()) return 0;
    const std::string path = logFile.empty() ? "soak-" + std::to_string(seed) + ".log" : logFile;
    std::ofstream(path) << bot.Report(levels);
    if (clean) return 0;
    for (const Soak::Break& b : bot.Breaks())
        std::printf("BREAK seed %llu frame %llu level %d: %s\n", static_cast<unsigned long long>(seed),
                    static_cast<unsigned long long>(b.frame), b.level, b.message.c_str());
    if (!bot.Breaks().empty()) std::printf("the board at the first break:\n%s", bot.Breaks().front().board.c_str());
    std::printf("last actions:\n%s", bot.LogTail(50).c_str());
    std::printf("log: %s (replay: scripts/soak --replay %s)\n", path.c_str(), path.c_str());
    return 1;
}
