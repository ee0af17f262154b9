/*
 * Records progression events in memory and, while a log file is open, appends each as one line of
 * JSON with a UTC time. Initialize chooses between file and memory only; ProgressionEvent stores
 * the event first, so a missing or failing file loses only the line on disk.
 */
#include "engine/services/Analytics.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/core/Log.h"

namespace Engine {
namespace {

const int64_t MILLIS_PER_DAY = 86400000;

// Rounds down where C++ division rounds towards zero: one millisecond before 1970 gives day -1,
// not 0, which keeps the time of day from being negative.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0); }

}  // namespace

// The clock must give Unix time in milliseconds, as SystemMillis does, because its result goes
// straight to FormatTime.
Analytics::Analytics(WallClock clock) : clock(std::move(clock)) {}

int64_t Analytics::SystemMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string Analytics::FormatTime(int64_t unixMillis) {
    const int64_t days = FloorDiv(unixMillis, MILLIS_PER_DAY);
    const int64_t millisOfDay = unixMillis - days * MILLIS_PER_DAY;

    // Days since 1970-01-01 to a date of the proleptic Gregorian calendar, counted in 400-year eras
    // that start on 1 March so that the leap day falls at the end of each year.
    const int64_t shifted = days + 719468;
    const int64_t era = FloorDiv(shifted, 146097);
    const int64_t dayOfEra = shifted - era * 146097;
    // Takes out the leap days before dividing by 365, which gives a year from 0 to 399 within the
    // era.
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Five months from March on have 153 days. Day 306 gives (1530 + 2) / 153 = 10, which is
    // January, and the next line gives 306 - 306 + 1 = 1.
    const int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    const int64_t day = dayOfYear - (153 * monthFromMarch + 2) / 5 + 1;
    const int64_t month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
    // January and February end a year that began in March, so they belong to the next calendar
    // year.
    const int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);

    char text[128];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lld.%03lldZ",
                  static_cast<long long>(year), static_cast<long long>(month), static_cast<long long>(day),
                  static_cast<long long>(millisOfDay / 3600000), static_cast<long long>(millisOfDay / 60000 % 60),
                  static_cast<long long>(millisOfDay / 1000 % 60), static_cast<long long>(millisOfDay % 1000));
    return text;
}

const char* Analytics::StatusName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start: return "start";
        case ProgressionStatus::Complete: return "complete";
        case ProgressionStatus::Fail: return "fail";
    }
    return "unknown";
}

// Counts as initialized even with an empty folder or a failed open, so later events don't warn.
// The folder must exist: fopen doesn't create it.
void Analytics::Initialize(const std::filesystem::path& folder) {
    initialized = true;
    if (folder.empty()) {
        log.reset();
        logPath.clear();
        return;
    }
    logPath = folder / "analytics.jsonl";
    log.reset(std::fopen(logPath.c_str(), "ae"));
    if (!log)
        Log::Warning("Could not open the analytics log " + logPath.string() + " (" + std::strerror(errno) +
                     "); events are kept in memory only");
}

void Analytics::ProgressionEvent(ProgressionStatus status, const std::string& name) {
    events.push_back({status, name});
    if (!initialized) {
        if (!warnedBeforeInitialize)
            Log::Warning("Analytics event before Initialize; kept in memory only: " + std::string(StatusName(status)) +
                         " " + name);
        warnedBeforeInitialize = true;
        return;
    }
    if (!log) return;

    // The ordered type keeps the keys in this order; the plain one would sort them.
    nlohmann::ordered_json line = {
        {"time", FormatTime(clock())}, {"status", StatusName(status)}, {"progression", name}};
    // Invalid UTF-8 in a name is replaced instead of throwing, and a line break in it is escaped,
    // so an event stays on one line.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    // Flushed per event, so lines already written survive a crash of the process.
    if (std::fwrite(text.data(), 1, text.size(), log.get()) != text.size() || std::fflush(log.get()) != 0) {
        // A half-written line must not be followed by more; the rest stays in memory.
        Log::Warning("Could not write the analytics log " + logPath.string() + " (" + std::strerror(errno) +
                     "); events are kept in memory only");
        log.reset();
    }
}

}  // namespace Engine
