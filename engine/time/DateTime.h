#pragma once
// DateTime: a calendar date-time as a count of 100-ns ticks since 0001-01-01 00:00:00 and a kind
// saying what the ticks read as (a UTC reading, a local reading, or neither). The valid range is
// 0001-01-01 00:00:00 to 9999-12-31 23:59:59.9999999; anything outside throws DateTimeError.
//
// Local readings use the local zone as it applies at the instant in question (WallClock). A local
// reading that the clocks skip or repeat has no single instant; we take the smaller of the two
// offsets around it, so a repeated hour reads as its second pass and a skipped hour moves forward
// by the gap (02:30 in a skipped 02:00-03:00 is 03:30). A local value made from an instant
// remembers when it came from the first pass of a repeated hour, so it converts back to that
// same instant.
#include <cstdint>
#include <iosfwd>
#include <stdexcept>
#include <string>

namespace Engine {

enum class DateTimeKind : int32_t { Unspecified = 0, Utc = 1, Local = 2 };

class DateTimeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class DateTime {
public:
    static constexpr int64_t TICKS_PER_MILLISECOND = 10'000;
    static constexpr int64_t TICKS_PER_SECOND = 10'000'000;
    static constexpr int64_t TICKS_PER_MINUTE = 60 * TICKS_PER_SECOND;
    static constexpr int64_t TICKS_PER_HOUR = 60 * TICKS_PER_MINUTE;
    static constexpr int64_t TICKS_PER_DAY = 24 * TICKS_PER_HOUR;
    static constexpr int64_t MAX_TICKS = 3'652'059 * TICKS_PER_DAY - 1;  // 9999-12-31 23:59:59.9999999
    static constexpr int64_t UNIX_EPOCH_TICKS = 719'162 * TICKS_PER_DAY;  // 1970-01-01 00:00:00

    DateTime() = default;
    explicit DateTime(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int year, int month, int day, int hour, int minute, int second,
             DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
             DateTimeKind kind = DateTimeKind::Unspecified);

    static DateTime Now();
    static DateTime UtcNow();

    // An unspecified value counts as UTC here...
    DateTime ToLocalTime() const;
    // ...and as a local reading here.
    DateTime ToUniversalTime() const;

    // Kind in bits 62-63. A local value stores its UTC instant; an instant before tick 0 is stored
    // as ticks + 2^62, and an instant past the calendar's end is stored as it is.
    int64_t ToBinary() const;
    // A local value reads back in the current local zone, with the offset at its instant.
    static DateTime FromBinary(int64_t data);

    int64_t Ticks() const { return ticks; }
    DateTimeKind Kind() const { return kind; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;

    // "2024-03-31 02:30:00.0000000", for messages and test output.
    std::string ToString() const;

    // Same reading and same kind.
    bool operator==(const DateTime& other) const { return ticks == other.ticks && kind == other.kind; }

    // Days from 1970-01-01 to a proleptic Gregorian date (negative before it).
    static int64_t DaysFromCivil(int64_t year, int month, int day);

private:
    static DateTime FromUtcInstant(int64_t utcTicks);
    // The UTC instant of this value's local reading; may lie outside the calendar.
    int64_t LocalReadingToUtc() const;

    int64_t ticks = 0;
    DateTimeKind kind = DateTimeKind::Unspecified;
    bool firstPass = false;  // a local reading of the first pass through a repeated hour
};

std::ostream& operator<<(std::ostream& out, const DateTime& value);

}  // namespace Engine
