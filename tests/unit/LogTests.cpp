/*
 * Drives the log with test messages and compares what comes out at three ends: a recording
 * printer, an in-memory capture and a log file on disk. The base fixture swaps the printer in and
 * out around a test, because printer and print level are global and would leak into the next one.
 * The file fixture builds on it with a temporary folder and a pinned clock, so that whole lines,
 * time stamp included, can be compared as text. File tests write through Log, not through the
 * LogFile object: while that object lives it receives messages, and its destruction ends that.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "engine/app/LogFile.h"
#include "engine/time/DateTime.h"
#include "engine/time/WallClock.h"

namespace Engine {
namespace {

// What the printer was handed, in order.
class PrintedLines final : public LogSink {
public:
    // The text comes as a view that need not outlive the call, so it is copied into a string here.
    void Write(LogLevel level, std::string_view text) override { lines.push_back({level, std::string(text)}); }
    std::vector<LogEntry> lines;
};

// The printer goes to a buffer the test reads; the print level is put back afterwards.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before a test changes it, since the level is global and outlives the fixture.
        savedLevel = Log::PrintLevel();
        Log::SetPrinter(&printed);
    }
    void TearDown() override {
        // Detached while the buffer still exists: the printer is a member of this fixture and goes
        // with it.
        Log::SetPrinter(nullptr);
        Log::SetPrintLevel(savedLevel);
    }

    PrintedLines printed;
    LogLevel savedLevel = LogLevel::Warning;
};

const LogLevel ALL_LEVELS[] = {LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error};

// Reduces entries to their levels, so one comparison checks count, order and level together.
std::vector<LogLevel> Levels(const std::vector<LogEntry>& entries) {
    std::vector<LogLevel> levels;
    for (const LogEntry& entry : entries) levels.push_back(entry.level);
    return levels;
}

TEST_F(LogTest, PrintsFromThePrintLevelUpAndCapturesEverything) {
    struct Case {
        const char* what;
        LogLevel printLevel;
        std::vector<LogLevel> printed;
    };
    // Each row lists the levels at or above its print level, in the order of ALL_LEVELS, which is
    // the order they are written in.
    const Case cases[] = {
        {"the game's --log", LogLevel::Debug, {LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error}},
        {"info", LogLevel::Info, {LogLevel::Info, LogLevel::Warning, LogLevel::Error}},
        {"the game's default", LogLevel::Warning, {LogLevel::Warning, LogLevel::Error}},
        {"errors only, as the soak runs", LogLevel::Error, {LogLevel::Error}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        printed.lines.clear();
        Log::SetPrintLevel(c.printLevel);
        // A new capture for each case, so it holds just the four messages of that case. It must
        // exist before the writes to see them.
        Log::Capture capture;
        for (LogLevel level : ALL_LEVELS) Log::Write(level, "a message");
        EXPECT_EQ(Levels(printed.lines), c.printed);
        EXPECT_EQ(Levels(capture.Entries()), std::vector<LogLevel>(std::begin(ALL_LEVELS), std::end(ALL_LEVELS)));
    }
}

TEST_F(LogTest, PrintsWithoutMarkupWhileCapturesKeepIt) {
    struct Case {
        const char* message;
        const char* printed;
    };
    // Shape alone does not make a tag: <b> goes while <Car> stays. Removing a tag closes no gap,
    // so the sprite row keeps both spaces around it. A newline inside an opening tag makes it
    // plain text, yet its closing tag is still removed.
    const Case cases[] = {
        {"<color=purple>[Tutorial] Step 1 Executed</color>", "[Tutorial] Step 1 Executed"},
        {"<color=#ff8800>warm</color> and <b>bold</b>", "warm and bold"},
        {"a coin <sprite name=\"coin\"> paid", "a coin  paid"},
        {"<size=40><color=red>nested</color></size>", "nested"},
        // Angle brackets that are no tags stay as they are.
        {"Ref<Car> is null", "Ref<Car> is null"},
        {"3 < 4 > 2", "3 < 4 > 2"},
        {"<3 cars", "<3 cars"},
        {"an open <color=red tag", "an open <color=red tag"},
        {"<color=red\n>split</color>", "<color=red\n>split"},
        {"</>", "</>"},
        {"<-b>", "<-b>"},
    };
    // The messages are written at Info, so the level must let that through to the printer.
    Log::SetPrintLevel(LogLevel::Debug);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        printed.lines.clear();
        Log::Capture capture;
        Log::Info(c.message);
        // Fatal on purpose: the next line reads element 0, which a missing line would not have.
        ASSERT_EQ(printed.lines.size(), 1u);
        EXPECT_EQ(printed.lines[0].message, c.printed);
        ASSERT_EQ(capture.Entries().size(), 1u);
        EXPECT_EQ(capture.Entries()[0].message, c.message);
    }
}

// Each test gets an empty folder for its log file, a pinned wall clock in UTC, and nothing
// printed (the log file's own reports still reach the printer's buffer).
class LogFileTest : public LogTest {
protected:
    void SetUp() override {
        // The base goes first here and last in TearDown, so the recording printer is in place for
        // as long as the file tests' own setup lasts.
        LogTest::SetUp();
        std::string pattern = (std::filesystem::temp_directory_path() / "sg-log-XXXXXX").string();
        // mkdtemp writes the chosen name over the X characters in place, so it needs a writable
        // buffer, and the folder is only known after the call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        // A zone with no offset from UTC, so the pinned 06:07:08.009 appears unchanged in the
        // expected lines.
        WallClock::SetTimeZone("UTC0");
        WallClock::SetOverride(DateTime(2024, 3, 5, 6, 7, 8, 9, DateTimeKind::Utc).Ticks());
    }
    void TearDown() override {
        WallClock::ClearOverride();
        WallClock::SetTimeZone("");
        std::error_code ignored;
        // The error code overload does not throw, so a failed clean-up cannot keep the base
        // TearDown from running.
        std::filesystem::remove_all(folder, ignored);
        LogTest::TearDown();
    }

    std::filesystem::path Current() const { return folder / LogFile::FILE_NAME; }
    std::filesystem::path Old() const { return folder / LogFile::OLD_FILE_NAME; }

    // Line ends are dropped, and a file that cannot be opened gives an empty list.
    static std::vector<std::string> Lines(const std::filesystem::path& path) {
        std::vector<std::string> lines;
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    static size_t FilesIn(const std::filesystem::path& path) {
        size_t count = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(path)) ++count;
        return count;
    }

    std::filesystem::path folder;
};

TEST_F(LogFileTest, KeepsEveryLevelOnePlainLineEachWhateverIsPrinted) {
    Log::SetPrintLevel(LogLevel::Error);
    {
        // The inner block sets the file's lifetime: it closes at the brace, before the message
        // that must not reach it.
        LogFile file(folder);
        ASSERT_TRUE(file.IsOpen());
        Log::Debug("pool ready");
        Log::Info("<color=purple>[Tutorial] Step 1 Executed</color>");
        // The newline has to come out as a backslash and an n, or one message would take two lines
        // in the file.
        Log::Warning("two\nlines");
        Log::Error("broken");
    }
    Log::Info("after the file closed");
    EXPECT_EQ(Lines(Current()), (std::vector<std::string>{
                                    "2024-03-05 06:07:08.009 [debug] pool ready",
                                    "2024-03-05 06:07:08.009 [info] [Tutorial] Step 1 Executed",
                                    "2024-03-05 06:07:08.009 [warning] two\\nlines",
                                    "2024-03-05 06:07:08.009 [error] broken",
                                }));
    EXPECT_EQ(Levels(printed.lines), std::vector<LogLevel>{LogLevel::Error});
}

TEST_F(LogFileTest, AppendsToTheLogOfTheRunBefore) {
    {
        // The two files live one after the other in the same folder; the second must open at the
        // end of the first one's text.
        LogFile file(folder);
        Log::Info("first run");
    }
    {
        LogFile file(folder);
        Log::Info("second run");
    }
    EXPECT_EQ(Lines(Current()), (std::vector<std::string>{"2024-03-05 06:07:08.009 [info] first run",
                                                          "2024-03-05 06:07:08.009 [info] second run"}));
}

// Lines of exactly 1 KB, so that 1024 of them fill the file to the limit.
std::string KilobyteLine(char fill) {
    const std::string prefix = "2024-03-05 06:07:08.009 [info] ";
    // The prefix is 31 characters and the line end takes one more, which leaves 1024 - 31 - 1 =
    // 992 fill characters.
    return std::string(1024 - prefix.size() - 1, fill);
}

TEST_F(LogFileTest, RotatesPastOneMegabyteKeepingOneOldFile) {
    // The line counts below hold for this limit only, so changing it stops the build here instead
    // of failing obscurely.
    static_assert(LogFile::ROTATE_BYTES == 1024 * 1024);
    LogFile file(folder);
    for (int i = 0; i < 1024; ++i) Log::Info(KilobyteLine('a'));
    // Reaching the limit exactly does not rotate. The file is still open, so its lines must be
    // written out without waiting for it to close.
    EXPECT_EQ(std::filesystem::file_size(Current()), LogFile::ROTATE_BYTES);
    EXPECT_FALSE(std::filesystem::exists(Old()));

    Log::Info(KilobyteLine('b'));
    EXPECT_EQ(std::filesystem::file_size(Old()), LogFile::ROTATE_BYTES);
    EXPECT_EQ(Lines(Old()).back(), "2024-03-05 06:07:08.009 [info] " + KilobyteLine('a'));
    EXPECT_EQ(Lines(Current()), std::vector<std::string>{"2024-03-05 06:07:08.009 [info] " + KilobyteLine('b')});

    // The second rotation replaces the old file: the 'a' lines are gone.
    for (int i = 0; i < 1024; ++i) Log::Info(KilobyteLine('c'));
    // The 'b' line and 1023 'c' lines fill the file again, so the last 'c' causes the rotation and
    // stands alone in the current file.
    EXPECT_EQ(Lines(Old()).front(), "2024-03-05 06:07:08.009 [info] " + KilobyteLine('b'));
    EXPECT_EQ(Lines(Current()), std::vector<std::string>{"2024-03-05 06:07:08.009 [info] " + KilobyteLine('c')});
    EXPECT_EQ(FilesIn(folder), 2u);
}

TEST_F(LogFileTest, CountsTheRunBeforeTowardsTheLimit) {
    // The temporary stream closes at the end of the statement, so all its bytes are on disk before
    // LogFile opens the file.
    std::ofstream(Current(), std::ios::binary) << std::string(LogFile::ROTATE_BYTES - 10, '.');
    LogFile file(folder);
    // This line needs 31 + 17 + 1 = 49 bytes and 10 are left, so it rotates, though this run has
    // written nothing yet.
    Log::Info("one line too many");
    EXPECT_EQ(std::filesystem::file_size(Old()), LogFile::ROTATE_BYTES - 10);
    EXPECT_EQ(Lines(Current()), std::vector<std::string>{"2024-03-05 06:07:08.009 [info] one line too many"});
}

TEST_F(LogFileTest, KeepsALineLongerThanTheLimitInAFileOfItsOwn) {
    LogFile file(folder);
    // Longer than the limit even without its prefix: it must be neither cut nor split, and the
    // next message then pushes it into the old file.
    const std::string huge(LogFile::ROTATE_BYTES + 100, 'h');
    Log::Info(huge);
    Log::Info("next");
    EXPECT_EQ(Lines(Old()), std::vector<std::string>{"2024-03-05 06:07:08.009 [info] " + huge});
    EXPECT_EQ(Lines(Current()), std::vector<std::string>{"2024-03-05 06:07:08.009 [info] next"});
}

TEST_F(LogFileTest, AFileThatCannotBeWrittenStopsWithOneWarning) {
    struct Case {
        const char* what;
        bool makeFull;  // game.log stands for a device that takes no byte
        std::filesystem::path folder;
        const char* warning;
    };
    // The first row fails on opening, as the folder does not exist. The second opens but fails on
    // its first write, since /dev/full answers writes with a no-space error.
    const Case cases[] = {
        {"no folder", false, folder / "missing", "Could not open the log file"},
        {"a full disk", true, folder, "Could not write to the log file"},
    };
    Log::SetPrintLevel(LogLevel::Warning);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        printed.lines.clear();
        if (c.makeFull) std::filesystem::create_symlink("/dev/full", Current());
        // Made before the file, because a failed open already warns from the constructor.
        Log::Capture capture;
        LogFile file(c.folder);
        Log::Info("first");
        // The second message shows that the file has given up: another attempt would add a second
        // warning.
        Log::Info("second");
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(capture.Count(LogLevel::Warning), 1u);
        EXPECT_TRUE(capture.Contains(LogLevel::Warning, c.warning));
        EXPECT_EQ(Levels(printed.lines), std::vector<LogLevel>{LogLevel::Warning});
    }
}

TEST_F(LogFileTest, ARunWithoutAFolderKeepsNoFileAndSaysNothing) {
    Log::Capture capture;
    // An empty path means no file is wanted, unlike a path that cannot be opened, so no warning is
    // due.
    LogFile file({});
    Log::Info("kept in memory only");
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(capture.Count(LogLevel::Warning), 0u);
}

}  // namespace
}  // namespace Engine
