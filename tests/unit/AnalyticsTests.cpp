/*
 * Tests the analytics log, the social service's start and the choice of the user data folder. The
 * analytics tests run on a clock they set themselves, so the times in the log can be compared
 * exactly, and they check three outputs side by side: the lines in the file, the events kept in
 * memory and the warnings captured from the log. Tests that touch files or the environment build
 * on TempFolderTest, which gives each one its own folder and removes it afterwards.
 */
#include "engine/services/Analytics.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/Social.h"
#include "engine/services/UserData.h"

namespace Engine {
namespace {

const int64_t SOME_TIME = 1798004412345;  // 2026-12-23T05:40:12.345Z

std::vector<std::string> ReadLines(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place with the name it chose, so the pattern
        // must be a writable string, and it becomes the folder's path only after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "sg-services-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::filesystem::path folder;
};

class AnalyticsTest : public TempFolderTest {
protected:
    Analytics MakeAnalytics() {
        // The clock reads the fixture's field at each call, so a test moves time on by changing
        // "now". The Analytics object must not outlive the fixture.
        return Analytics([this] { return now; });
    }
    std::filesystem::path LogFile() const { return folder / "analytics.jsonl"; }

    int64_t now = SOME_TIME;
};

TEST_F(AnalyticsTest, WritesOneJsonLinePerEvent) {
    Log::Capture capture;
    Analytics analytics = MakeAnalytics();
    analytics.Initialize(folder);
    analytics.ProgressionEvent(ProgressionStatus::Start, "Level_1");
    // 61234 ms is 1 minute and 1.234 seconds, which takes 05:40:12.345 to 05:41:13.579.
    now += 61234;
    analytics.ProgressionEvent(ProgressionStatus::Complete, "Level_1");
    now += 1;
    // The quotes and the line break have to be escaped in the file, or this one event would spread
    // over two lines and fail to parse.
    analytics.ProgressionEvent(ProgressionStatus::Fail, "Level_\"2\"\n");

    const std::vector<nlohmann::json> expected = {
        {{"time", "2026-12-23T05:40:12.345Z"}, {"status", "start"}, {"progression", "Level_1"}},
        {{"time", "2026-12-23T05:41:13.579Z"}, {"status", "complete"}, {"progression", "Level_1"}},
        {{"time", "2026-12-23T05:41:13.580Z"}, {"status", "fail"}, {"progression", "Level_\"2\"\n"}},
    };
    const std::vector<std::string> lines = ReadLines(LogFile());
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(nlohmann::json::parse(lines[i]), expected[i]) << lines[i];
    // Comparing parsed objects ignores the order of keys, so one line is also compared as text to
    // pin the order and the lack of spaces.
    EXPECT_EQ(lines[0], R"({"time":"2026-12-23T05:40:12.345Z","status":"start","progression":"Level_1"})");

    ASSERT_EQ(analytics.Events().size(), 3u);
    EXPECT_EQ(analytics.Events()[1].status, ProgressionStatus::Complete);
    EXPECT_EQ(analytics.Events()[2].status, ProgressionStatus::Fail);
    EXPECT_EQ(analytics.Events()[2].name, "Level_\"2\"\n");
    EXPECT_TRUE(capture.Entries().empty());
}

TEST_F(AnalyticsTest, AppendsAcrossRuns) {
    {
        Analytics first = MakeAnalytics();
        first.Initialize(folder);
        first.ProgressionEvent(ProgressionStatus::Start, "Level_1");
        // A second Initialize on the same folder must neither empty the log nor make later events
        // appear twice.
        first.Initialize(folder);
        first.ProgressionEvent(ProgressionStatus::Complete, "Level_1");
    }
    Analytics second = MakeAnalytics();
    second.Initialize(folder);
    second.ProgressionEvent(ProgressionStatus::Start, "Level_2");

    std::vector<std::string> names;
    for (const std::string& line : ReadLines(LogFile()))
        names.push_back(nlohmann::json::parse(line)["status"].get<std::string>() + " " +
                        nlohmann::json::parse(line)["progression"].get<std::string>());
    EXPECT_EQ(names, (std::vector<std::string>{"start Level_1", "complete Level_1", "start Level_2"}));
    // Memory holds this run's event alone; the two earlier ones are in the file but aren't read
    // back.
    EXPECT_EQ(second.Events().size(), 1u);
}

TEST_F(AnalyticsTest, EventsBeforeInitializeStayInMemoryWithOneWarning) {
    Log::Capture capture;
    Analytics analytics = MakeAnalytics();
    analytics.ProgressionEvent(ProgressionStatus::Start, "Level_1");
    analytics.ProgressionEvent(ProgressionStatus::Fail, "Level_1");
    EXPECT_EQ(analytics.Events().size(), 2u);
    // Two events came too early, yet only the first may warn.
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1u);

    analytics.Initialize(folder);
    analytics.ProgressionEvent(ProgressionStatus::Start, "Level_1");
    // The early events aren't written afterwards: the file gets just the new one, while memory
    // holds all three.
    EXPECT_EQ(ReadLines(LogFile()).size(), 1u);
    EXPECT_EQ(analytics.Events().size(), 3u);
    EXPECT_EQ(capture.Entries().size(), 1u);
}

TEST_F(AnalyticsTest, AnUnopenableLogKeepsEventsInMemory) {
    Log::Capture capture;
    Analytics analytics = MakeAnalytics();
    // This folder is never created, so the log can't be opened in it. Initialize still counts as
    // done, warns once with the file's path, and the check at the end makes sure it didn't create
    // the folder itself.
    const std::filesystem::path missing = folder / "missing";
    analytics.Initialize(missing);
    EXPECT_TRUE(analytics.IsInitialized());
    ASSERT_EQ(capture.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, (missing / "analytics.jsonl").string()));

    analytics.ProgressionEvent(ProgressionStatus::Start, "Level_1");
    analytics.ProgressionEvent(ProgressionStatus::Complete, "Level_1");
    EXPECT_EQ(analytics.Events().size(), 2u);
    // Still the one warning from Initialize; the events that follow add none.
    EXPECT_EQ(capture.Entries().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST(AnalyticsTimeTest, FormatsUtcWithMilliseconds) {
    struct Case {
        int64_t millis;
        const char* text;
    };
    // The cases sit on edges of the calendar. One millisecond before 1970 must round down to the
    // previous second, giving 23:59:59.999. 1900 and 2100 aren't leap years, so 1 March 1900
    // follows 28 February, while 2000 does have a 29 February. The last case is the final
    // millisecond with a four-digit year.
    const std::vector<Case> cases = {
        {0, "1970-01-01T00:00:00.000Z"},
        {-1, "1969-12-31T23:59:59.999Z"},
        {-2203891200000, "1900-03-01T00:00:00.000Z"},
        {951782400000, "2000-02-29T00:00:00.000Z"},
        {SOME_TIME, "2026-12-23T05:40:12.345Z"},
        {4107542399999, "2100-02-28T23:59:59.999Z"},
        {253402300799999, "9999-12-31T23:59:59.999Z"},
    };
    for (const Case& c : cases) EXPECT_EQ(Analytics::FormatTime(c.millis), c.text) << c.millis;
}

TEST(SocialTest, InitializeSilently) {
    Log::Capture capture;
    Social social;
    EXPECT_FALSE(social.IsInitialized());
    social.Initialize();
    EXPECT_TRUE(social.IsInitialized());
    EXPECT_TRUE(capture.Entries().empty());
}

// Sets HOME to a folder of the test's own and restores HOME and XDG_DATA_HOME afterwards.
class UserDataFolderTest : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        // Both values are saved before HOME is changed. The new home folder isn't created here, so
        // the code under test has to make the whole path.
        savedHome = Get("HOME");
        savedDataHome = Get("XDG_DATA_HOME");
        setenv("HOME", (folder / "home").c_str(), 1);
    }
    void TearDown() override {
        Restore("HOME", savedHome);
        Restore("XDG_DATA_HOME", savedDataHome);
        TempFolderTest::TearDown();
    }

    static std::optional<std::string> Get(const char* name) {
        const char* value = std::getenv(name);
        // Tells an unset variable from an empty one, so that Restore can unset it again. The text
        // is copied because a later setenv may invalidate the pointer from getenv.
        return value ? std::optional<std::string>(value) : std::nullopt;
    }
    static void Restore(const char* name, const std::optional<std::string>& value) {
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }

    std::optional<std::string> savedHome;
    std::optional<std::string> savedDataHome;
};

TEST_F(UserDataFolderTest, FollowsXdgDataHomeWhenAbsolute) {
    struct Case {
        const char* name;
        std::optional<std::string> dataHome;  // relative to the test's folder when absolute is set
        bool absolute;
        std::string expected;                 // relative to the test's folder
    };
    // Only an absolute XDG_DATA_HOME is followed; when it is unset, relative or empty, the folder
    // falls back to .local/share under HOME. Those three cases share one result, so the later two
    // also check that an existing folder is accepted without a log entry.
    const std::vector<Case> cases = {
        {"absolute", "xdg/deep", true, "xdg/deep/siren-grid"},
        {"unset", std::nullopt, false, "home/.local/share/siren-grid"},
        {"relative", "relative/data", false, "home/.local/share/siren-grid"},
        {"empty", "", false, "home/.local/share/siren-grid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The absolute case is joined to the test's folder, which isn't known when the table is
        // written; the others are set exactly as listed.
        if (!c.dataHome) unsetenv("XDG_DATA_HOME");
        else if (c.absolute) setenv("XDG_DATA_HOME", (folder / *c.dataHome).c_str(), 1);
        else setenv("XDG_DATA_HOME", c.dataHome->c_str(), 1);

        Log::Capture capture;
        const std::filesystem::path result = UserDataFolder();
        EXPECT_EQ(result, folder / c.expected);
        EXPECT_TRUE(std::filesystem::is_directory(result));
        EXPECT_TRUE(capture.Entries().empty());
    }
}

}  // namespace
}  // namespace Engine
