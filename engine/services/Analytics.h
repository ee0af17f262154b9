#pragma once
// Analytics: the game's progression events (a level started, completed or failed), appended to a
// local JSON-lines log, <folder>/analytics.jsonl, one flushed line per event:
//   {"time":"2026-12-23T05:40:12.345Z","status":"complete","progression":"Level_3"}
// The events are also kept in memory, where tests read them.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

enum class ProgressionStatus { Start, Complete, Fail };

struct ProgressionRecord {
    ProgressionStatus status;
    std::string name;
};

class Analytics {
public:
    // Unix time in milliseconds.
    using WallClock = std::function<int64_t()>;

    explicit Analytics(WallClock clock = SystemMillis);

    // Opens (appending to) <folder>/analytics.jsonl; a second call reopens. With no folder, events
    // are kept in memory only; when the file cannot be opened, too, with a warning.
    void Initialize(const std::filesystem::path& folder);
    bool IsInitialized() const { return initialized; }

    // Before Initialize the event is kept in memory only, with one warning for the first such.
    void ProgressionEvent(ProgressionStatus status, const std::string& name);
    const std::vector<ProgressionRecord>& Events() const { return events; }

    static int64_t SystemMillis();
    // ISO-8601 in UTC with milliseconds, e.g. "2026-12-23T05:40:12.345Z".
    static std::string FormatTime(int64_t unixMillis);
    static const char* StatusName(ProgressionStatus status);

private:
    struct CloseFile {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    WallClock clock;
    std::unique_ptr<std::FILE, CloseFile> log;
    std::filesystem::path logPath;
    std::vector<ProgressionRecord> events;
    bool initialized = false;
    bool warnedBeforeInitialize = false;
};

}  // namespace Engine
