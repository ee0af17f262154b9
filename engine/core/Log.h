#pragma once
// Log: the engine's one message channel. Every message reaches every open Capture as it was
// written, markup and all, which is how tests read what the game said. What people read gets the
// plain text (StripMarkup): the printer takes messages of the print level and above (Warning by
// default), and each attached sink, such as the log file, takes every message. The printer is
// stderr unless SetPrinter gives a sink; there an info line stands bare and the others are
// marked "[debug] ", "[warning] ", "[error] ".
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

struct LogEntry {
    LogLevel level;
    std::string message;
};

// Where plain log text goes: the terminal, a file, a test's buffer.
class LogSink {
public:
    virtual ~LogSink() = default;
    // text is the message with its markup stripped.
    virtual void Write(LogLevel level, std::string_view text) = 0;
};

class Log {
public:
    static void Debug(std::string_view message) { Write(LogLevel::Debug, message); }
    static void Info(std::string_view message) { Write(LogLevel::Info, message); }
    static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(LogLevel::Error, message); }
    static void Write(LogLevel level, std::string_view message);

    // Messages below this level are not printed (they still reach captures and sinks).
    static void SetPrintLevel(LogLevel level);
    static LogLevel PrintLevel();
    // The printed messages go to this sink instead of stderr; null: stderr again.
    static void SetPrinter(LogSink* printer);

    // An attached sink takes every message, whatever the print level, until it is detached.
    // A sink that writes to the log from its own Write (to report that it failed) detaches first.
    static void Attach(LogSink& sink);
    static void Detach(LogSink& sink);

    // The message without its rich-text tags (<color=purple>, </color>, <b>, <sprite name="x">):
    // a '<', an optional '/', a name of lower-case letters and '-', then '>' at once or after a '='
    // or a space and anything but '<' or a line break. Anything else with angle brackets
    // ("Ref<Car>", "a < b") stays.
    static std::string StripMarkup(std::string_view message);
    // "debug", "info", "warning", "error".
    static const char* LevelName(LogLevel level);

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
