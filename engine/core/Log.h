#pragma once
// Log: the engine's one message sink. Messages go to stderr (Info and above by default) and to
// every open Capture, which is how tests read what the game said.
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

struct LogEntry {
    LogLevel level;
    std::string message;
};

class Log {
public:
    static void Debug(std::string_view message) { Write(LogLevel::Debug, message); }
    static void Info(std::string_view message) { Write(LogLevel::Info, message); }
    static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(LogLevel::Error, message); }
    static void Write(LogLevel level, std::string_view message);

    // Messages below this level are not printed (they still reach captures).
    static void SetPrintLevel(LogLevel level);
    static LogLevel PrintLevel();

    // Collects every message written while it is alive. Captures nest.
    class Capture {
    public:
        Capture();
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;

        const std::vector<LogEntry>& Entries() const { return entries; }
        std::vector<std::string> Messages(LogLevel level) const;
        bool Contains(LogLevel level, std::string_view text) const;
        size_t Count(LogLevel level) const;
        void Clear() { entries.clear(); }

    private:
        friend class Log;
        std::vector<LogEntry> entries;
    };
};

}  // namespace Engine
