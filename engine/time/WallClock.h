#pragma once
// WallClock: the device's calendar clock and time zone, as the game's date-times see them.
// Tests and the soak bot pin the clock (SetOverride) and move it about; the local time zone is the
// C library's (the TZ variable), which tests switch with POSIX zone strings.
#include <cstdint>
#include <string>

namespace Engine {

class WallClock {
public:
    // 100-ns ticks of UTC since 0001-01-01 00:00:00.
    static int64_t NowUtcTicks();

    static void SetOverride(int64_t utcTicks);
    static void ClearOverride();
    static bool IsOverridden();
    // Moves the pinned clock on (or back, for negative ticks). On a live clock it first pins the
    // clock at the present reading.
    static void Advance(int64_t ticks);

    // Sets TZ to a POSIX zone string such as "CET-1CEST,M3.5.0,M10.5.0/3"; an empty string restores
    // the TZ the process started with.
    static void SetTimeZone(const std::string& posixTz);

    // The local zone's offset from UTC, in seconds, at a UTC instant given in seconds since
    // 1970-01-01. Instants the C library cannot represent get the offset at the nearest one it can.
    static int64_t UtcOffsetSecondsAt(int64_t unixSeconds);
};

}  // namespace Engine
