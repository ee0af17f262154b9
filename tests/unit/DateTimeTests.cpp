/*
 * Checks a calendar value counted in ticks from the start of year 1: building it from fields,
 * converting it between UTC and local time, and packing it into 64 bits. Conversions, the binary
 * form of local values and the current time all depend on the zone set in WallClock, which is
 * shared by the whole process. A test therefore sets the zone before it converts, and some change
 * it midway to read a stored instant elsewhere. The fixture resets the clock and zone after each
 * test.
 */
#include "engine/time/DateTime.h"
#include "engine/time/WallClock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Engine::DateTime;
using Engine::DateTimeError;
using Engine::DateTimeKind;
using Engine::WallClock;

// These are POSIX zone rules, where the sign counts westwards: -1 is one hour ahead of UTC, 5 is
// five hours behind. M3.5.0 is the last Sunday of March, at 02:00 local time unless a time
// follows, as the /3 does for October.
constexpr const char* CET = "CET-1CEST,M3.5.0,M10.5.0/3";
constexpr const char* EST = "EST5EDT,M3.2.0,M11.1.0";
constexpr const char* UTC = "UTC0";
constexpr const char* INDIA = "IST-5:30";
constexpr int64_t LOCAL_BIT = INT64_MIN;
// The largest tick count, about 3.16e18, is below 2^62, about 4.61e18, so the two top bits are
// free to hold the kind.
constexpr int64_t UTC_BIT = int64_t{1} << 62;

class DateTimeTest : public ::testing::Test {
protected:
    // Runs after a failed assertion too, so a zone or a fixed clock cannot leak into the next
    // test.
    void TearDown() override {
        WallClock::SetTimeZone("");
        WallClock::ClearOverride();
    }
};

struct Fields {
    int year, month, day, hour, minute, second, millisecond;
};

DateTime Make(const Fields& f, DateTimeKind kind) {
    return DateTime(f.year, f.month, f.day, f.hour, f.minute, f.second, f.millisecond, kind);
}

TEST_F(DateTimeTest, CalendarFieldsMapToTicksAndBack) {
    struct Case {
        Fields fields;
        int64_t ticks;
    };
    // 1900 is not a leap year and 2000 is, so the two dates cover both century rules. The last row
    // ends 9,999 ticks early because a millisecond is 10,000 ticks and MAX_TICKS is the last of
    // them.
    const std::vector<Case> cases = {
        {{1, 1, 1, 0, 0, 0, 0}, 0},
        {{1900, 3, 1, 0, 0, 0, 0}, 599'317'056'000'000'000},
        {{1970, 1, 1, 0, 0, 0, 0}, 621'355'968'000'000'000},
        {{2000, 2, 29, 12, 30, 15, 0}, 630'874'242'150'000'000},
        {{9999, 12, 31, 23, 59, 59, 999}, DateTime::MAX_TICKS - 9'999},
    };
    for (const Case& c : cases) {
        const DateTime value = Make(c.fields, DateTimeKind::Utc);
        EXPECT_EQ(value.Ticks(), c.ticks) << value;
        EXPECT_EQ(value.Year(), c.fields.year);
        EXPECT_EQ(value.Month(), c.fields.month);
        EXPECT_EQ(value.Day(), c.fields.day);
        EXPECT_EQ(value.Hour(), c.fields.hour);
        EXPECT_EQ(value.Minute(), c.fields.minute);
        EXPECT_EQ(value.Second(), c.fields.second);
        EXPECT_EQ(value.Millisecond(), c.fields.millisecond);
    }
}

TEST_F(DateTimeTest, EveryDayOfTheCalendarRoundTrips) {
    // The division drops the part day, leaving the index of 9999-12-31, so the loop must include
    // it.
    const int64_t lastDay = DateTime::MAX_TICKS / DateTime::TICKS_PER_DAY;
    for (int64_t day = 0; day <= lastDay; ++day) {
        const DateTime value(day * DateTime::TICKS_PER_DAY);
        const DateTime rebuilt(value.Year(), value.Month(), value.Day(), 0, 0, 0);
        ASSERT_EQ(rebuilt.Ticks(), value.Ticks()) << value;
    }
}

TEST_F(DateTimeTest, OutOfRangeValuesThrow) {
    const std::vector<Fields> badFields = {
        {0, 12, 31, 0, 0, 0, 0},    {10000, 1, 1, 0, 0, 0, 0},  {2023, 0, 1, 0, 0, 0, 0},
        {2023, 13, 1, 0, 0, 0, 0},  {2023, 2, 29, 0, 0, 0, 0},  {1900, 2, 29, 0, 0, 0, 0},
        {2023, 4, 31, 0, 0, 0, 0},  {2023, 4, 0, 0, 0, 0, 0},   {2023, 4, 1, 24, 0, 0, 0},
        {2023, 4, 1, 0, 60, 0, 0},  {2023, 4, 1, 0, 0, 60, 0},  {2023, 4, 1, 0, 0, 0, 1000},
        {2023, 4, 1, 0, 0, 0, -1},
    };
    for (const Fields& f : badFields)
        EXPECT_THROW(Make(f, DateTimeKind::Unspecified), DateTimeError) << f.year << "-" << f.month << "-" << f.day;
    EXPECT_THROW(DateTime(-1), DateTimeError);
    EXPECT_THROW(DateTime(DateTime::MAX_TICKS + 1), DateTimeError);
    // One tick past the maximum still leaves bit 62 clear, so the kind reads correctly and the
    // range check alone has to refuse it.
    EXPECT_THROW(DateTime::FromBinary((DateTime::MAX_TICKS + 1) | UTC_BIT), DateTimeError);
}

TEST_F(DateTimeTest, ConvertsWithTheOffsetInForceAtTheInstant) {
    struct Case {
        const char* zone;
        Fields utc;
        Fields local;
    };
    // The zone's rule applies to any year, even 1 and 9999. In spring, one millisecond takes
    // 01:59:59.999 to 03:00 as the offset goes from 1 to 2 hours. In autumn, 00:30 + 2 and 01:30 +
    // 1 both read 02:30.
    const std::vector<Case> cases = {
        {CET, {2024, 1, 15, 12, 0, 0, 0}, {2024, 1, 15, 13, 0, 0, 0}},
        {CET, {2024, 7, 1, 12, 0, 0, 0}, {2024, 7, 1, 14, 0, 0, 0}},
        {EST, {2024, 7, 1, 2, 0, 0, 0}, {2024, 6, 30, 22, 0, 0, 0}},
        {CET, {1950, 1, 15, 12, 0, 0, 0}, {1950, 1, 15, 13, 0, 0, 0}},
        {CET, {1, 1, 1, 5, 0, 0, 0}, {1, 1, 1, 6, 0, 0, 0}},
        {EST, {9999, 12, 31, 12, 0, 0, 0}, {9999, 12, 31, 7, 0, 0, 0}},
        {INDIA, {2024, 1, 1, 0, 0, 0, 0}, {2024, 1, 1, 5, 30, 0, 0}},
        // The instants either side of the spring and autumn changes.
        {CET, {2024, 3, 31, 0, 59, 59, 999}, {2024, 3, 31, 1, 59, 59, 999}},
        {CET, {2024, 3, 31, 1, 0, 0, 0}, {2024, 3, 31, 3, 0, 0, 0}},
        {CET, {2024, 10, 27, 0, 30, 0, 0}, {2024, 10, 27, 2, 30, 0, 0}},
        {CET, {2024, 10, 27, 1, 30, 0, 0}, {2024, 10, 27, 2, 30, 0, 0}},
    };
    for (const Case& c : cases) {
        WallClock::SetTimeZone(c.zone);
        const DateTime utc = Make(c.utc, DateTimeKind::Utc);
        const DateTime local = utc.ToLocalTime();
        EXPECT_EQ(local, Make(c.local, DateTimeKind::Local)) << c.zone << " " << utc;
        // Both autumn rows equal the same written 02:30 above, yet each must return to its own
        // instant. A converted value therefore remembers its pass, and equality does not look at
        // that.
        EXPECT_EQ(local.ToUniversalTime(), utc) << c.zone << " " << local;
    }
}

// Both cases come down to using the winter offset: 02:30 - 1 hour = 01:30 UTC. The summer offset
// would give 00:30.
TEST_F(DateTimeTest, SkippedAndRepeatedReadingsTakeTheLaterInstant) {
    WallClock::SetTimeZone(CET);
    // 02:30 never happens on 2024-03-31: it stands for 01:30 UTC, which reads 03:30.
    const DateTime skipped(2024, 3, 31, 2, 30, 0, DateTimeKind::Local);
    EXPECT_EQ(skipped.ToUniversalTime(), DateTime(2024, 3, 31, 1, 30, 0, DateTimeKind::Utc));
    // 02:30 happens twice on 2024-10-27: written out, it is the second pass.
    const DateTime repeated(2024, 10, 27, 2, 30, 0, DateTimeKind::Local);
    EXPECT_EQ(repeated.ToUniversalTime(), DateTime(2024, 10, 27, 1, 30, 0, DateTimeKind::Utc));
}

TEST_F(DateTimeTest, FirstPassOfARepeatedHourKeepsItsInstant) {
    WallClock::SetTimeZone(CET);
    const DateTime instant(2024, 10, 27, 0, 30, 0, DateTimeKind::Utc);
    const DateTime local = instant.ToLocalTime();
    EXPECT_EQ(local.ToUniversalTime(), instant);
    const int64_t binary = local.ToBinary();
    EXPECT_EQ(binary, instant.Ticks() | LOCAL_BIT);
    // The stored form holds the instant and not the reading, so another zone shows its own time:
    // 00:30 UTC less 4 hours, as summer time there lasts into November.
    WallClock::SetTimeZone(EST);
    EXPECT_EQ(DateTime::FromBinary(binary), DateTime(2024, 10, 26, 20, 30, 0, DateTimeKind::Local));
}

TEST_F(DateTimeTest, BinaryLayoutPacksKindAndTicks) {
    WallClock::SetTimeZone(CET);
    const int64_t ticks = DateTime(2024, 1, 15, 12, 0, 0).Ticks();
    struct Case {
        DateTime value;
        int64_t binary;
    };
    const std::vector<Case> cases = {
        {DateTime(ticks, DateTimeKind::Unspecified), ticks},
        {DateTime(ticks, DateTimeKind::Utc), ticks | UTC_BIT},
        // A local value stores its UTC instant, an hour earlier in CET winter.
        {DateTime(2024, 1, 15, 13, 0, 0, DateTimeKind::Local), ticks | LOCAL_BIT},
        {DateTime(0, DateTimeKind::Utc), UTC_BIT},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.ToBinary(), c.binary) << c.value;
        EXPECT_EQ(DateTime::FromBinary(c.binary), c.value);
    }
    EXPECT_LT(cases[2].binary, 0);
    // Both kind bits set still marks a local value.
    EXPECT_EQ(DateTime::FromBinary(ticks | LOCAL_BIT | UTC_BIT), cases[2].value);
}

TEST_F(DateTimeTest, InstantBeforeTickZeroWrapsInBinary) {
    WallClock::SetTimeZone(CET);
    const DateTime local(1, 1, 1, 0, 30, 0, DateTimeKind::Local);
    const int64_t binary = local.ToBinary();
    // The instant is 30 minutes before tick zero, and the negative count wraps within the low 62
    // bits. The result lies far above MAX_TICKS, so it cannot be taken for a real late date.
    EXPECT_EQ(binary, (UTC_BIT - 30 * DateTime::TICKS_PER_MINUTE) | LOCAL_BIT);
    EXPECT_EQ(DateTime::FromBinary(binary), local);
    EXPECT_THROW(local.ToUniversalTime(), DateTimeError);
    // Read in a zone with no offset, the instant has no reading in the calendar.
    WallClock::SetTimeZone(UTC);
    EXPECT_THROW(DateTime::FromBinary(binary), DateTimeError);
}

TEST_F(DateTimeTest, InstantPastTheLastDayIsStoredAsItIs) {
    WallClock::SetTimeZone(EST);
    const DateTime local(9999, 12, 31, 23, 0, 0, DateTimeKind::Local);
    const int64_t binary = local.ToBinary();
    // 23:00 plus 5 hours is 04:00 on the first day of year 10000, beyond MAX_TICKS but still below
    // bit 62, so no wrapping is needed.
    EXPECT_EQ(binary, (local.Ticks() + 5 * DateTime::TICKS_PER_HOUR) | LOCAL_BIT);
    EXPECT_EQ(DateTime::FromBinary(binary), local);
    WallClock::SetTimeZone(UTC);
    EXPECT_THROW(DateTime::FromBinary(binary), DateTimeError);
}

TEST_F(DateTimeTest, NowFollowsTheOverriddenClockAndZone) {
    // The extra ticks are 123.4567 milliseconds, so a clock rounded to milliseconds would fail.
    const int64_t start = DateTime(2024, 7, 1, 12, 0, 0).Ticks() + 1'234'567;
    WallClock::SetOverride(start);
    WallClock::SetTimeZone(CET);
    EXPECT_EQ(DateTime::UtcNow(), DateTime(start, DateTimeKind::Utc));
    EXPECT_EQ(DateTime::Now(), DateTime(start + 2 * DateTime::TICKS_PER_HOUR, DateTimeKind::Local));

    WallClock::Advance(-DateTime::TICKS_PER_DAY);
    WallClock::SetTimeZone(EST);
    EXPECT_EQ(DateTime::UtcNow().Ticks(), start - DateTime::TICKS_PER_DAY);
    // A day earlier is 30 June, still summer time, hence 4 hours behind and not 5.
    EXPECT_EQ(DateTime::Now().Ticks(), start - DateTime::TICKS_PER_DAY - 4 * DateTime::TICKS_PER_HOUR);
}

}  // namespace
