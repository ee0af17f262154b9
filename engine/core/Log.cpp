#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace Engine {
namespace {

LogLevel printLevel = LogLevel::Info;

std::vector<Log::Capture*>& Captures() {
    static std::vector<Log::Capture*> captures;
    return captures;
}

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "[debug] ";
        case LogLevel::Info: return "";
        case LogLevel::Warning: return "[warning] ";
        case LogLevel::Error: return "[error] ";
    }
    return "";
}

}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
    for (Capture* capture : Captures()) capture->entries.push_back({level, std::string(message)});
    if (level >= printLevel) {
        std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(message.size()), message.data());
    }
}

void Log::SetPrintLevel(LogLevel level) { printLevel = level; }
LogLevel Log::PrintLevel() { return printLevel; }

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
