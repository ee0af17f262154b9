/*
 * Checks the shuffle, formatting, enum parsing, random pick and date conversion helpers against
 * tables of worked values and seeded random draws. The helpers lean on shared state: the random
 * generator, the list of integers already handed out, the time zone and the clock override. The
 * fixture seeds the generator before a test and restores or resets the rest after it. Date tests
 * set the zone before they convert, because a local reading has a meaning only in the zone then in
 * force.
 */
#include "core/Enums.h"
#include "core/MathUtility.h"
#include "core/RandomUtility.h"
#include "core/Utilities.h"
#include "engine/core/Random.h"
#include "engine/time/WallClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <string>
#include <vector>

namespace {

using Engine::DateTime;
using Engine::DateTimeKind;
using Engine::WallClock;
using Quillmoor::Scripts::Utilities::FormatError;
using Quillmoor::Scripts::Utilities::MathUtility;
using Quillmoor::Scripts::Utilities::RandomUtility;
using Quillmoor::Scripts::Utilities::Utilities;

constexpr const char* CET = "CET-1CEST,M3.5.0,M10.5.0/3";
constexpr const char* EST = "EST5EDT,M3.2.0,M11.1.0";

class UtilitiesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Random::Seed(20240701);
        // The list is static and grows as unique integers are handed out, so TearDown puts this
        // copy back; otherwise one test's integers would count as taken in the next.
        savedUsedInts = RandomUtility::usedInts;
    }
    void TearDown() override {
        RandomUtility::usedInts = savedUsedInts;
        WallClock::SetTimeZone("");
        WallClock::ClearOverride();
    }

    std::vector<int32_t> savedUsedInts;
};

// Three items have 3! = 6 orders. With a fair shuffle the chance that 200 runs miss one is at most
// 6 * (5/6)^200, about 1e-15.
TEST_F(UtilitiesTest, ShuffleReachesEveryPermutation) {
    std::set<std::vector<int>> seen;
    for (int run = 0; run < 200; ++run) {
        std::vector<int> list = {1, 2, 3};
        Utilities::Shuffle(list);
        seen.insert(list);
    }
    EXPECT_EQ(seen.size(), 6u);
}

// Pins the algorithm, not just its result: position i swaps with a draw from i up to but not
// including 5. The draw after the shuffle must match too, so a shuffle that used more or fewer
// random numbers fails even when its order is right.
TEST_F(UtilitiesTest, ShuffleDrawsFromEachPositionToTheEnd) {
    std::vector<int> expected = {10, 20, 30, 40, 50};
    Engine::Random::Seed(7);
    for (int i = 0; i < 5; ++i) std::swap(expected[i], expected[Engine::Random::Range(i, 5)]);
    const int nextDraw = Engine::Random::Range(0, 1'000'000);

    Engine::Random::Seed(7);
    std::vector<int> list = {10, 20, 30, 40, 50};
    EXPECT_EQ(&Utilities::Shuffle(list), &list);
    EXPECT_EQ(list, expected);
    EXPECT_EQ(Engine::Random::Range(0, 1'000'000), nextDraw);
}

TEST_F(UtilitiesTest, ShuffleOfShortListsLeavesThem) {
    std::vector<std::string> empty;
    EXPECT_TRUE(Utilities::Shuffle(empty).empty());
    std::vector<std::string> one = {"only"};
    EXPECT_EQ(Utilities::Shuffle(one), std::vector<std::string>{"only"});
}

// Angles above 180 lose a full turn: 270 becomes -90 and 180.5 becomes -179.5, while 180 itself
// stays. Negative input is left alone, so -200 comes back as -200 and is not wrapped to 160.
TEST_F(UtilitiesTest, EulerAnglesMapToTheSignedRange) {
    struct Case {
        glm::vec3 in, out;
    };
    const std::vector<Case> cases = {
        {{270, 180, 90}, {-90, 180, 90}},
        {{180.5f, 359, 0}, {-179.5f, -1, 0}},
        {{360, -10, -200}, {0, -10, -200}},
    };
    for (const Case& c : cases) {
        const glm::vec3 out = MathUtility::CalculateEulerAngel(c.in);
        EXPECT_FLOAT_EQ(out.x, c.out.x);
        EXPECT_FLOAT_EQ(out.y, c.out.y);
        EXPECT_FLOAT_EQ(out.z, c.out.z);
    }
}

TEST_F(UtilitiesTest, CoinFlipsGiveBothSides) {
    std::set<int> signs;
    std::set<bool> bools;
    for (int i = 0; i < 100; ++i) {
        signs.insert(MathUtility::NegativeOrPositive());
        bools.insert(RandomUtility::RandomBool());
    }
    EXPECT_EQ(signs, (std::set<int>{-1, 1}));
    EXPECT_EQ(bools.size(), 2u);
}

// The unit is picked before rounding, so 999999 is still divided by 1000 and its 999.999 prints as
// 1000.00 K, not 1.00 M. Values below 1000, negatives included, print as plain integers.
TEST_F(UtilitiesTest, FormatScoreTable) {
    struct Case {
        int32_t score;
        const char* text;
    };
    const std::vector<Case> cases = {
        {INT_MIN, "-2147483648"},
        {-1500, "-1500"},
        {0, "0"},
        {999, "999"},
        {1000, "1.00 K"},
        {1005, "1.00 K"},   // 1.005f is just below 1.005
        {1125, "1.13 K"},   // 1.125f is exact: the tie rounds away from zero
        {1234, "1.23 K"},
        {2675, "2.67 K"},
        {999999, "1000.00 K"},
        {1000000, "1.00 M"},
        {1500000, "1.50 M"},
        {999999999, "1000.00 M"},
        {1000000000, "1.00 B"},
        {INT_MAX, "2.15 B"},
    };
    for (const Case& c : cases) EXPECT_EQ(Utilities::FormatScore(c.score), c.text) << c.score;
}

TEST_F(UtilitiesTest, UniqueIntsNeverRepeat) {
    // Force a clash: the first draw of this seed is already taken, so the next one is handed out.
    Engine::Random::Seed(99);
    const int32_t taken = Engine::Random::Range(0, 10'000'000);
    const int32_t following = Engine::Random::Range(0, 10'000'000);
    Engine::Random::Seed(99);
    RandomUtility::usedInts.push_back(taken);
    EXPECT_EQ(RandomUtility::GetRandomUniqueInt(), following);

    // Starts from the integers already used, the forced clash and its replacement included, so a
    // failed insert also catches a repeat of an old one.
    std::set<int32_t> seen(RandomUtility::usedInts.begin(), RandomUtility::usedInts.end());
    for (int i = 0; i < 2000; ++i) {
        const int32_t value = RandomUtility::GetRandomUniqueInt();
        EXPECT_GE(value, 0);
        EXPECT_LT(value, 10'000'000);
        EXPECT_TRUE(seen.insert(value).second) << value;
    }
    EXPECT_EQ(RandomUtility::usedInts.size(), seen.size());
}

TEST_F(UtilitiesTest, RandomPicks) {
    try {
        RandomUtility::RandomItem(std::vector<int>{});
        FAIL() << "no error";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "Cannot select a random item from an empty list");
    }
    EXPECT_EQ(RandomUtility::RandomItem(std::vector<int>{42}), 42);

    std::set<int> items;
    std::set<Enum_CarColor> colors;
    for (int i = 0; i < 200; ++i) {
        items.insert(RandomUtility::RandomItem(std::vector<int>{1, 2, 3}));
        colors.insert(RandomUtility::RandomEnumValue<Enum_CarColor>());
    }
    EXPECT_EQ(items, (std::set<int>{1, 2, 3}));
    EXPECT_EQ(colors, (std::set<Enum_CarColor>{Enum_CarColor::Red, Enum_CarColor::Blue, Enum_CarColor::Green,
                                               Enum_CarColor::Yellow}));
}

// The whole name has to match, apart from case. An inner or trailing space, an empty text or a
// number such as 4 matches no name and gives Hospital, not an error.
TEST_F(UtilitiesTest, ParseEnumIgnoresCaseAndFallsBackToTheDefault) {
    struct Case {
        const char* text;
        Enum_UpgradeType value;
    };
    const std::vector<Case> cases = {
        {"FireCar", Enum_UpgradeType::FireCar},
        {"policestation", Enum_UpgradeType::PoliceStation},
        {"AMBULANCE", Enum_UpgradeType::Ambulance},
        {"bloodbank", Enum_UpgradeType::BloodBank},
        {"TowTruck", Enum_UpgradeType::TowTruck},
        {"", Enum_UpgradeType::Hospital},
        {"Fire Car", Enum_UpgradeType::Hospital},
        {"FireCar ", Enum_UpgradeType::Hospital},
        {"4", Enum_UpgradeType::Hospital},
    };
    for (const Case& c : cases) EXPECT_EQ(Utilities::ParseEnum<Enum_UpgradeType>(c.text), c.value) << c.text;
    EXPECT_EQ(Utilities::ParseEnum<Enum_Sounds>("ambulancelongmove"), Enum_Sounds::AmbulanceLongMove);
}

// Seconds count from the epoch as the zone reads it, without a summer correction. In CET the epoch
// reads 01:00, so 2024-07-01 12:00 gives 1,719,835,200 (the reading taken as UTC) less 3,600,
// which is 1,719,831,600. The true instant, 10:00 UTC, would give 1,719,828,000.
TEST_F(UtilitiesTest, TimestampCountsFromTheLocalReadingOfTheEpoch) {
    struct Case {
        const char* zone;
        DateTime value;
        double seconds;
    };
    const std::vector<Case> cases = {
        {"UTC0", DateTime(1970, 1, 1, 0, 0, 1, 500), 1.5},
        {"UTC0", DateTime(1969, 12, 31, 23, 59, 59, DateTimeKind::Utc), -1.0},
        {CET, DateTime(1970, 1, 1, 1, 0, 0), 0.0},
        // Summer readings count as they read: an hour more than the true instant.
        {CET, DateTime(2024, 7, 1, 12, 0, 0, DateTimeKind::Local), 1'719'831'600.0},
    };
    for (const Case& c : cases) {
        WallClock::SetTimeZone(c.zone);
        EXPECT_DOUBLE_EQ(Utilities::ConvertToTimestamp(c.value), c.seconds) << c.zone << " " << c.value;
    }
}

// Now turns the override's UTC ticks into the zone's reading, so zone and override are both set
// before the call. The repeated hour is the hard case: in CET on 27 October 2024 both 00:30 and
// 01:30 UTC read 02:30.
TEST_F(UtilitiesTest, PresentLocalTimeRoundTripsThroughItsText) {
    const int64_t subSecond = 1'234'567;
    struct Case {
        const char* zone;
        DateTime utc;
    };
    const std::vector<Case> cases = {
        {CET, DateTime(2024, 1, 15, 9, 41, 7, DateTimeKind::Utc)},
        {CET, DateTime(2024, 10, 27, 0, 30, 0, DateTimeKind::Utc)},  // first pass of the repeated hour
        {EST, DateTime(2024, 7, 1, 23, 59, 59, DateTimeKind::Utc)},
        {"IST-5:30", DateTime(2031, 5, 5, 5, 5, 5, DateTimeKind::Utc)},
        {"UTC0", DateTime(1961, 4, 12, 6, 7, 0, DateTimeKind::Utc)},
    };
    for (const Case& c : cases) {
        WallClock::SetTimeZone(c.zone);
        WallClock::SetOverride(c.utc.Ticks() + subSecond);
        const DateTime now = DateTime::Now();
        const std::string text = Utilities::ToBinaryText(now);
        // A local value is written as a negative integer: one sign and 19 digits make the 20
        // characters.
        EXPECT_EQ(text[0], '-') << text;
        EXPECT_EQ(text.size(), 20u) << text;
        const DateTime read = Utilities::ConvertToDatetime(text);
        EXPECT_EQ(read, now) << c.zone << " " << text;
        EXPECT_EQ(read.Kind(), DateTimeKind::Local);
    }
}

// The text carries the instant, not the reading: 12:00 UTC is written where clocks show 14:00 and
// read back where they show 08:00.
TEST_F(UtilitiesTest, TextWrittenInOneZoneReadsTheSameInstantInAnother) {
    const DateTime instant(2024, 7, 1, 12, 0, 0, 250, DateTimeKind::Utc);
    WallClock::SetOverride(instant.Ticks());
    WallClock::SetTimeZone(CET);
    const std::string text = Utilities::ToBinaryText(DateTime::Now());

    WallClock::SetTimeZone(EST);
    const DateTime read = Utilities::ConvertToDatetime(text);
    EXPECT_EQ(read, DateTime(2024, 7, 1, 8, 0, 0, 250, DateTimeKind::Local));
    EXPECT_EQ(read.ToUniversalTime(), instant);
}

TEST_F(UtilitiesTest, DatesAtTheEdgesOfTheCalendarRoundTrip) {
    WallClock::SetTimeZone(CET);
    // In CET 00:30 on the calendar's first day is 23:30 UTC of the day before, so the text needs a
    // form for instants below tick 0 that the reader can tell apart.
    const std::vector<DateTime> values = {
        DateTime(1, 1, 1, 0, 30, 0, DateTimeKind::Local),  // its instant lies before tick 0
        DateTime(1, 1, 1, 0, 0, 0, DateTimeKind::Utc),
        DateTime(1901, 12, 13, 20, 45, 52, DateTimeKind::Local),
        DateTime(9999, 12, 31, 23, 59, 59, 999, DateTimeKind::Local),
        DateTime(DateTime::MAX_TICKS, DateTimeKind::Unspecified),
    };
    for (const DateTime& value : values)
        EXPECT_EQ(Utilities::ConvertToDatetime(Utilities::ToBinaryText(value)), value) << value;
    // The lowest 64-bit integer is a local value at tick 0 UTC.
    EXPECT_EQ(Utilities::ConvertToDatetime("-9223372036854775808"), DateTime(1, 1, 1, 1, 0, 0, DateTimeKind::Local));
}

// Reading is strict: digits with at most one minus before them and nothing around them. The zone
// matters for the last text: at UTC-5 tick 0 would read 19:00 on the day before the calendar
// starts, while the test above accepts the same text in CET.
TEST_F(UtilitiesTest, ConvertToDatetimeRejectsWhatIsNotADate) {
    WallClock::SetTimeZone(EST);
    const std::vector<std::string> texts = {
        "", "-", "abc", "12a", " 123", "123 ", "+123", "1.5", "--1", "0x10",
        "9223372036854775808", "-9223372036854775809", "99999999999999999999",
        std::to_string(DateTime::MAX_TICKS + 1),  // ticks past the calendar
        "-9223372036854775808",                   // tick 0 UTC has no reading west of Greenwich
    };
    for (const std::string& text : texts) EXPECT_THROW(Utilities::ConvertToDatetime(text), FormatError) << text;
    EXPECT_EQ(Utilities::ConvertToDatetime("0"), DateTime());
}

}  // namespace
