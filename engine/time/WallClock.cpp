/*
 * Supplies the current UTC time and the local zone's offset at a given instant. The time comes
 * from the system clock unless a pinned reading is set, and that reading stands still until it is
 * set again, advanced or cleared. The zone is held in the process's TZ variable, so a change
 * affects everything that uses the C library's local time.
 */
#include "engine/time/WallClock.h"

#include "engine/time/DateTime.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>

namespace Engine {
namespace {

std::optional<int64_t> overrideTicks;

struct OriginalZone {
    bool saved = false;
    std::optional<std::string> tz;
};

OriginalZone& Original() {
    static OriginalZone original;
    return original;
}

void EnsureZoneLoaded() {
    // localtime_r need not read TZ itself; load it once before the first lookup.
    static const bool loaded = [] {
        tzset();
        return true;
    }();
    (void)loaded;
}

int64_t LiveUtcTicks() {
    using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;
    // Relies on system_clock counting from 1970, which the epoch constant then shifts to year 1.
    const auto sinceEpoch = std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch());
    return DateTime::UNIX_EPOCH_TICKS + sinceEpoch.count();
}

}  // namespace

int64_t WallClock::NowUtcTicks() { return overrideTicks ? *overrideTicks : LiveUtcTicks(); }

void WallClock::SetOverride(int64_t utcTicks) { overrideTicks = utcTicks; }

void WallClock::ClearOverride() { overrideTicks.reset(); }

bool WallClock::IsOverridden() { return overrideTicks.has_value(); }

void WallClock::Advance(int64_t ticks) {
    if (!overrideTicks) overrideTicks = LiveUtcTicks();
    *overrideTicks += ticks;
}

void WallClock::SetTimeZone(const std::string& posixTz) {
    OriginalZone& original = Original();
    // Saved on the first call only; later calls would find a TZ set here. An empty optional
    // records that TZ was unset.
    if (!original.saved) {
        if (const char* tz = std::getenv("TZ")) original.tz = tz;
        original.saved = true;
    }
    if (!posixTz.empty())
        setenv("TZ", posixTz.c_str(), 1);
    else if (original.tz)
        setenv("TZ", original.tz->c_str(), 1);
    else
        unsetenv("TZ");
    // Makes the C library take up the new TZ.
    tzset();
}

int64_t WallClock::UtcOffsetSecondsAt(int64_t unixSeconds) {
    EnsureZoneLoaded();
    // A day of slack either side of the calendar covers local readings just outside it.
    constexpr int64_t SECONDS_PER_DAY = 86'400;
    constexpr int64_t LOWEST = -DateTime::UNIX_EPOCH_TICKS / DateTime::TICKS_PER_SECOND - SECONDS_PER_DAY;
    constexpr int64_t HIGHEST =
        (DateTime::MAX_TICKS - DateTime::UNIX_EPOCH_TICKS) / DateTime::TICKS_PER_SECOND + SECONDS_PER_DAY;
    constexpr int64_t TIME_MIN = std::numeric_limits<std::time_t>::min();
    constexpr int64_t TIME_MAX = std::numeric_limits<std::time_t>::max();
    // The time_t limits matter where that type is narrower than 64 bits.
    const int64_t clamped = std::clamp(std::clamp(unixSeconds, LOWEST, HIGHEST), TIME_MIN, TIME_MAX);

    const std::time_t instant = static_cast<std::time_t>(clamped);
    std::tm local{};
    if (!localtime_r(&instant, &local)) return 0;
    // The offset is the local reading minus the instant, both counted as seconds since 1970.
    const int64_t localDays = DateTime::DaysFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    const int64_t localSeconds = localDays * SECONDS_PER_DAY + local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    // Subtracts the clamped instant, the one localtime_r was given; using unixSeconds would add
    // the clamping distance to the offset.
    return localSeconds - clamped;
}

}  // namespace Engine
