/*
 * Starts a child with posix_spawn and reads its CPU time back from /proc. The environment,
 * arguments and file actions are all built in the parent beforehand, and a failure comes back as
 * text in the result instead of an exception. Reaping the pid and closing the pipe's read end are
 * left to the caller.
 */
#include "bench/ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

extern char** environ;

namespace Bench {

ChildProcess SpawnChild(const std::vector<std::string>& command, const std::filesystem::path& home, bool pipeOutput,
                        const std::vector<std::string>& environment) {
    ChildProcess child;
    int out[2] = {-1, -1};
    if (pipeOutput && pipe(out) != 0) {
        child.error = "no pipe";
        return child;
    }
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry)
        if (std::strncmp(*entry, "XDG_DATA_HOME=", 14) != 0) entries.emplace_back(*entry);
    entries.push_back("XDG_DATA_HOME=" + home.string());
    entries.insert(entries.end(), environment.begin(), environment.end());
    std::vector<char*> envp, argv;
    // Takes raw pointers only once the list is complete: a later push_back could reallocate it and
    // leave them dangling.
    for (std::string& entry : entries) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = command;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string errors = (home / "stderr.log").string();
    if (pipeOutput) {
        // File actions run in the child in the order added, so the duplicate must come before the
        // closes.
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addclose(&actions, out[1]);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    }
    // With no pipe the log is opened twice; O_APPEND puts each write at the end, so neither stream
    // overwrites the other.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held this write end, a reader would never see end of file.
    if (pipeOutput) close(out[1]);
    if (spawned != 0) {
        if (pipeOutput) close(out[0]);
        // posix_spawn returns the error number itself, so errno is not consulted.
        child.error = "cannot start " + command[0] + ": " + std::strerror(spawned);
        return child;
    }
    child.pid = pid;
    child.output = pipeOutput ? out[0] : -1;
    return child;
}

double CpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The name in parentheses may hold spaces: the fields are counted from after it.
    const size_t close = stat.rfind(')');
    // A process that is gone yields an empty string and ends here.
    if (close == std::string::npos) return -1.0;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    // State is field 3; utime and stime are fields 14 and 15.
    for (int i = 3; i < 14 && fields >> field; ++i) {}
    long long user = 0, system = 0;
    if (!(fields >> user >> system)) return -1.0;
    // Ticks to seconds: 250 user and 50 system at 100 ticks a second give 3.0.
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace Bench
