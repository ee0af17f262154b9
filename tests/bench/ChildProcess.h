#pragma once
// A program the benchmarks start and measure: the game's own binary, the floor, a launcher. It
// runs with its store under a scratch home (XDG_DATA_HOME) and its messages appended to
// home/stderr.log; its output comes through a pipe, or goes to that log as well.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace Bench {

struct ChildProcess {
    pid_t pid = -1;
    int output = -1;  // the read end of its output; -1 when it goes to the log
    std::string error;  // why it did not start
    bool Started() const { return pid > 0; }
};

// Starts `command` (its first word a path) with the environment of this process, its home set
// and `environment`'s "NAME=value" entries added.
ChildProcess SpawnChild(const std::vector<std::string>& command, const std::filesystem::path& home,
                        bool pipeOutput = true, const std::vector<std::string>& environment = {});

// Seconds of CPU the process has used so far (user and system), from /proc; negative when it
// cannot be read.
double CpuSeconds(pid_t pid);

}  // namespace Bench
