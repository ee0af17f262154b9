#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace Engine {
namespace {

// The terminal shows warnings and errors: the info lines (a tick every second of play among
// them) are for whoever asks for them (the game's --log).
LogLevel printLevel = LogLevel::Warning;
LogSink* printer = nullptr;

std::vector<Log::Capture*>& Captures() {
    static std::vector<Log::Capture*> captures;
    return captures;
}

std::vector<LogSink*>& Sinks() {
    static std::vector<LogSink*> sinks;
    return sinks;
}

// Info lines go bare, as the bulk of what a developer reads; the others say what they are.
class StderrPrinter final : public LogSink {
public:
    void Write(LogLevel level, std::string_view text) override {
        if (level == LogLevel::Info)
            std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
        else
            std::fprintf(stderr, "[%s] %.*s\n", Log::LevelName(level), static_cast<int>(text.size()), text.data());
    }
};

bool IsNameChar(char c) { return (c >= 'a' && c <= 'z') || c == '-'; }

// The length of the tag that starts at text[at] (a '<'), or 0 when none does.
size_t TagLength(std::string_view text, size_t at) {
    size_t i = at + 1;
    if (i < text.size() && text[i] == '/') ++i;
    const size_t nameStart = i;
    while (i < text.size() && IsNameChar(text[i])) ++i;
    if (i == nameStart || text[nameStart] == '-' || i == text.size()) return 0;
    if (text[i] == '=' || text[i] == ' ') {
        while (i < text.size() && text[i] != '>' && text[i] != '<' && text[i] != '\n') ++i;
        if (i == text.size()) return 0;
    }
    return text[i] == '>' ? i + 1 - at : 0;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
    for (Capture* capture : Captures()) capture->entries.push_back({level, std::string(message)});
    const bool printed = level >= printLevel;
    // Most messages of a play are neither printed nor kept in a file: they cost no stripping.
    if (!printed && Sinks().empty()) return;
    const std::string text = StripMarkup(message);
    if (printed) {
        static StderrPrinter stderrPrinter;
        (printer ? *printer : stderrPrinter).Write(level, text);
    }
    // A snapshot: a sink that fails may detach itself while it writes.
    const std::vector<LogSink*> sinks = Sinks();
    for (LogSink* sink : sinks) sink->Write(level, text);
}

void Log::SetPrintLevel(LogLevel level) { printLevel = level; }
LogLevel Log::PrintLevel() { return printLevel; }
void Log::SetPrinter(LogSink* sink) { printer = sink; }

void Log::Attach(LogSink& sink) { Sinks().push_back(&sink); }

void Log::Detach(LogSink& sink) {
    auto& sinks = Sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), &sink), sinks.end());
}

std::string Log::StripMarkup(std::string_view message) {
    std::string text;
    text.reserve(message.size());
    for (size_t i = 0; i < message.size();) {
        const size_t tag = message[i] == '<' ? TagLength(message, i) : 0;
        if (tag > 0) {
            i += tag;
        } else {
            text += message[i];
            ++i;
        }
    }
    return text;
}

const char* Log::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "";
}

Log::Capture::Capture() { Captures().push_back(this); }

Log::Capture::~Capture() {
    auto& captures = Captures();
    captures.erase(std::remove(captures.begin(), captures.end(), this), captures.end());
}

std::vector<std::string> Log::Capture::Messages(LogLevel level) const {
    std::vector<std::string> out;
    for (const auto& entry : entries)
        if (entry.level == level) out.push_back(entry.message);
    return out;
}

bool Log::Capture::Contains(LogLevel level, std::string_view text) const {
    return std::any_of(entries.begin(), entries.end(), [&](const LogEntry& entry) {
        return entry.level == level && entry.message.find(text) != std::string::npos;
    });
}

size_t Log::Capture::Count(LogLevel level) const {
    return static_cast<size_t>(std::count_if(entries.begin(), entries.end(),
                                             [&](const LogEntry& entry) { return entry.level == level; }));
}

}  // namespace Engine
