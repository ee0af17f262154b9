/*
 * Converts between tick counts, calendar fields, UTC instants, local readings and a 64-bit binary
 * form. Field constructors turn a date into days and then ticks, and the getters work the fields
 * out again from the ticks. Conversions to local time add the zone's offset at the instant. The
 * way back has to search for an offset, because a reading may occur twice or not at all. The
 * firstPass flag links the two directions, so that an instant in a repeated hour survives the
 * round trip, and the binary form stores the instant for the same reason.
 */
#include "engine/time/DateTime.h"

#include "engine/time/WallClock.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

namespace Engine {
namespace {

// 2^62 is larger than MAX_TICKS (about 3.16e18 against 4.61e18), so a calendar tick count leaves
// the top two bits free for the kind.
constexpr int64_t TICKS_CEILING = int64_t{1} << 62;
constexpr uint64_t TICKS_MASK = (uint64_t{1} << 62) - 1;
constexpr uint64_t LOCAL_BIT = uint64_t{1} << 63;
constexpr uint64_t UTC_BIT = uint64_t{1} << 62;
constexpr int64_t SECONDS_PER_DAY = 86'400;
constexpr int64_t DAYS_BEFORE_EPOCH = DateTime::UNIX_EPOCH_TICKS / DateTime::TICKS_PER_DAY;

// Rounds down where plain division rounds towards zero: FloorDiv(-1, 400) is -1, not 0. Instants
// before 1970 and years before 0 need this to land in the right second or era.
int64_t FloorDiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

bool InCalendar(int64_t ticks) { return ticks >= 0 && ticks <= DateTime::MAX_TICKS; }

std::string RangeMessage(const char* what, int64_t ticks) {
    return std::string("DateTime: ") + what + " (" + std::to_string(ticks) +
           " ticks) is outside 0001-01-01 00:00:00 .. 9999-12-31 23:59:59.9999999";
}

void RequireInCalendar(const char* what, int64_t ticks) {
    if (!InCalendar(ticks)) throw DateTimeError(RangeMessage(what, ticks));
}

bool IsLeapYear(int64_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// Needs a month from 1 to 12, since it indexes the table.
int DaysInMonth(int64_t year, int month) {
    static constexpr int DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : DAYS[month - 1];
}

struct Civil {
    int64_t year;
    int month;
    int day;
};

// Proleptic Gregorian calendar from days since 1970-01-01, by 400-year eras.
Civil CivilFromDays(int64_t days) {
    // Moves day 0 to 0000-03-01. With years starting in March, the leap day comes last and doesn't
    // shift the months before it.
    days += 719'468;
    const int64_t era = FloorDiv(days, 146'097);
    const int64_t dayOfEra = days - era * 146'097;
    // The corrections take out leap days so that the division doesn't step a year early: day 1460
    // is the leap day ending year 3, and (1460 - 1) / 365 gives 3, where 1460 / 365 would give 4.
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1'460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Five months from March span 153 days. Day 31 gives (155 + 2) / 153 = 1, April, and the next
    // line gives 31 - 31 + 1 = 1, so 1 April.
    const int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;  // 0 is March
    const int day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    const int month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    // January and February close the March-based year, so their calendar year is one later.
    return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

Civil CivilOf(int64_t ticks) { return CivilFromDays(ticks / DateTime::TICKS_PER_DAY - DAYS_BEFORE_EPOCH); }

int64_t OffsetTicksAt(int64_t utcTicks) {
    const int64_t unixSeconds = FloorDiv(utcTicks - DateTime::UNIX_EPOCH_TICKS, DateTime::TICKS_PER_SECOND);
    return WallClock::UtcOffsetSecondsAt(unixSeconds) * DateTime::TICKS_PER_SECOND;
}

// The UTC instant of a local reading. Zone changes fall on whole seconds, so the reading's whole
// second decides. Offsets from a day before and after bracket every candidate instant; a
// candidate holds when the zone really has that offset at the instant it gives.
int64_t ResolveLocalReading(int64_t localTicks, bool firstPass) {
    const int64_t reading = FloorDiv(localTicks - DateTime::UNIX_EPOCH_TICKS, DateTime::TICKS_PER_SECOND);
    const auto offsetAt = WallClock::UtcOffsetSecondsAt;
    const int64_t before = offsetAt(reading - SECONDS_PER_DAY);
    const int64_t after = offsetAt(reading + SECONDS_PER_DAY);
    // The last two candidates catch an offset in force near the reading that neither neighbouring
    // day has.
    const int64_t candidates[] = {before, after, offsetAt(reading - before), offsetAt(reading - after)};

    bool found = false;
    int64_t chosen = 0;
    // Where clocks go back from 03:00 (+2 h) to 02:00 (+1 h), both offsets hold for 02:30: the
    // first pass takes +2 h, giving 00:30 UTC, and the second +1 h, giving 01:30 UTC.
    for (int64_t offset : candidates) {
        if (offsetAt(reading - offset) != offset) continue;
        // Two holding offsets: the reading is repeated; the larger offset is its first pass.
        if (!found || (firstPass ? offset > chosen : offset < chosen)) chosen = offset;
        found = true;
    }
    // None holds: the reading was skipped; the smaller offset moves it forward past the gap.
    if (!found) chosen = std::min(before, after);
    // Subtracting from the ticks, not from the whole-second reading, keeps the fraction of a
    // second.
    return localTicks - chosen * DateTime::TICKS_PER_SECOND;
}

}  // namespace

DateTime::DateTime(int64_t ticks, DateTimeKind kind) : ticks(ticks), kind(kind) {
    RequireInCalendar("tick count", ticks);
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind)
    : DateTime(year, month, day, hour, minute, second, 0, kind) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                   DateTimeKind kind)
    : kind(kind) {
    auto require = [](bool ok, const char* field, int value, const char* range) {
        if (!ok)
            throw DateTimeError(std::string("DateTime: ") + field + " " + std::to_string(value) +
                                " is out of range (" + range + ")");
    };
    require(year >= 1 && year <= 9999, "year", year, "1-9999");
    require(month >= 1 && month <= 12, "month", month, "1-12");
    // Must follow the month check, because DaysInMonth relies on a valid month.
    if (day < 1 || day > DaysInMonth(year, month))
        throw DateTimeError("DateTime: day " + std::to_string(day) + " does not exist in " + std::to_string(year) +
                            "-" + std::to_string(month));
    require(hour >= 0 && hour <= 23, "hour", hour, "0-23");
    require(minute >= 0 && minute <= 59, "minute", minute, "0-59");
    require(second >= 0 && second <= 59, "second", second, "0-59");
    require(millisecond >= 0 && millisecond <= 999, "millisecond", millisecond, "0-999");
    const int64_t days = DaysFromCivil(year, month, day) + DAYS_BEFORE_EPOCH;
    ticks = days * TICKS_PER_DAY + hour * TICKS_PER_HOUR + minute * TICKS_PER_MINUTE + second * TICKS_PER_SECOND +
            millisecond * TICKS_PER_MILLISECOND;
}

// The inverse of CivilFromDays, with the same March-based years. For 1970-01-01 the year becomes
// 1969: era 4, year 369 of the era, day 306 of the year. That is day 135'080 of the era, and
// 584'388 + 135'080 - 719'468 = 0.
int64_t DateTime::DaysFromCivil(int64_t year, int month, int day) {
    year -= month <= 2 ? 1 : 0;
    const int64_t era = FloorDiv(year, 400);
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146'097 + dayOfEra - 719'468;
}

DateTime DateTime::Now() { return FromUtcInstant(WallClock::NowUtcTicks()); }

DateTime DateTime::UtcNow() { return DateTime(WallClock::NowUtcTicks(), DateTimeKind::Utc); }

DateTime DateTime::FromUtcInstant(int64_t utcTicks) {
    const int64_t local = utcTicks + OffsetTicksAt(utcTicks);
    RequireInCalendar("local reading of the instant", local);
    DateTime result(local, DateTimeKind::Local);
    // Set only when the default second-pass reading misses this instant and the first pass hits
    // it. A reading that occurs once resolves the same either way and stays unflagged.
    if (ResolveLocalReading(local, false) != utcTicks && ResolveLocalReading(local, true) == utcTicks)
        result.firstPass = true;
    return result;
}

int64_t DateTime::LocalReadingToUtc() const { return ResolveLocalReading(ticks, firstPass); }

DateTime DateTime::ToLocalTime() const {
    if (kind == DateTimeKind::Local) return *this;
    return FromUtcInstant(ticks);
}

DateTime DateTime::ToUniversalTime() const {
    if (kind == DateTimeKind::Utc) return *this;
    const int64_t utc = LocalReadingToUtc();
    // Near the calendar's ends the shift can leave the range: 0001-01-01 00:30 at +1 h falls
    // before tick 0 and throws.
    RequireInCalendar("UTC instant of the local reading", utc);
    return DateTime(utc, DateTimeKind::Utc);
}

int64_t DateTime::ToBinary() const {
    // The enum's values go straight into bits 62-63, so renumbering DateTimeKind would change the
    // stored format.
    if (kind != DateTimeKind::Local)
        return static_cast<int64_t>(static_cast<uint64_t>(ticks) | (static_cast<uint64_t>(kind) << 62));
    int64_t utc = LocalReadingToUtc();
    // A negative count would have the kind bits set; adding 2^62 clears them before LOCAL_BIT goes
    // in.
    if (utc < 0) utc += TICKS_CEILING;
    return static_cast<int64_t>(static_cast<uint64_t>(utc) | LOCAL_BIT);
}

DateTime DateTime::FromBinary(int64_t data) {
    const uint64_t bits = static_cast<uint64_t>(data);
    const int64_t stored = static_cast<int64_t>(bits & TICKS_MASK);
    // Bit 63 marks a local value whatever bit 62 says.
    if (bits & LOCAL_BIT) {
        // Undoes the wrap in ToBinary. Counts in the last day below 2^62 lie far past the
        // calendar's end, so they can only mean a negative instant: 2^62 minus one hour of ticks
        // reads back as one hour before tick 0.
        const int64_t utc = stored > TICKS_CEILING - TICKS_PER_DAY ? stored - TICKS_CEILING : stored;
        return FromUtcInstant(utc);
    }
    RequireInCalendar("tick count of the binary value", stored);
    return DateTime(stored, (bits & UTC_BIT) ? DateTimeKind::Utc : DateTimeKind::Unspecified);
}

int DateTime::Year() const { return static_cast<int>(CivilOf(ticks).year); }
int DateTime::Month() const { return CivilOf(ticks).month; }
int DateTime::Day() const { return CivilOf(ticks).day; }
// Ticks are never negative, as the constructors reject such values, so plain division and
// remainder suffice here and below.
int DateTime::Hour() const { return static_cast<int>(ticks / TICKS_PER_HOUR % 24); }
int DateTime::Minute() const { return static_cast<int>(ticks / TICKS_PER_MINUTE % 60); }
int DateTime::Second() const { return static_cast<int>(ticks / TICKS_PER_SECOND % 60); }
int DateTime::Millisecond() const { return static_cast<int>(ticks / TICKS_PER_MILLISECOND % 1000); }

std::string DateTime::ToString() const {
    const Civil civil = CivilOf(ticks);
    static constexpr const char* KIND_SUFFIX[] = {"", " UTC", " local"};
    char text[64];
    // A second holds 10^7 ticks, hence seven padded digits for the fraction.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%07d%s", static_cast<int>(civil.year), civil.month,
                  civil.day, Hour(), Minute(), Second(), static_cast<int>(ticks % TICKS_PER_SECOND),
                  KIND_SUFFIX[static_cast<int>(kind)]);
    return text;
}

std::ostream& operator<<(std::ostream& out, const DateTime& value) { return out << value.ToString(); }

}  // namespace Engine
