/*
 * Tests the preferences store on real files, in memory and inside a headless app: what survives a
 * restart, a killed writer, a damaged file, a failing disk and a quit. The file tests work in a
 * temp folder of their own and mostly follow one round: change a Prefs, save it, then open a
 * second Prefs on the same path, because the first one's memory says nothing about the disk. Write
 * faults come in through FilePrefsBackend::SetFaultHook, which is state of the whole process, so
 * it has to be cleared after use. A Log::Capture is opened before the step it judges, and before a
 * Prefs whose loading it judges, since the constructor is what reads the file and warns.
 */
#include "engine/prefs/Prefs.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/HeadlessApp.h"
#include "engine/core/Log.h"
#include "engine/services/Analytics.h"

namespace Engine {
namespace {

// A file that cannot be opened gives an empty string, the same as an empty file, so a test that
// must tell the two apart also asks whether the path exists.
std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The stream is a temporary, closed at the end of the statement, so the bytes can be read back
// through another stream as soon as this returns.
void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Comparing floats with == would call 0.0 and -0.0 equal and a NaN unequal to itself; comparing
// bits tells the first pair apart and lets a NaN match.
uint32_t Bits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Runs body in a forked child, which must end with _exit; returns the child's exit status.
int RunInChild(const std::function<void()>& body) {
    const pid_t pid = fork();
    // The child is a copy of the whole test process. Leaving by _exit skips destructors, exit
    // handlers and the rest of the test run, which would otherwise happen a second time in the
    // child. The 99 marks a body that returned instead of ending itself.
    if (pid == 0) {
        body();
        _exit(99);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal has no exit status and gives -1, which matches none of the
    // statuses the tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Each test gets its own empty folder, with the store file inside it.
class PrefsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the name it chose over the X's in place, so the pattern must be a
        // writable string and is read only after the call. The store file itself is not made here:
        // a test starts with no store.
        std::string pattern = (std::filesystem::temp_directory_path() / "sg-prefs-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        file = folder / "prefs.json";
    }
    void TearDown() override {
        // The hook goes first, as it may still refer to local variables of the test that has just
        // ended.
        FilePrefsBackend::SetFaultHook({});
        // Taking an error code keeps a failed cleanup from throwing; the result is ignored, so it
        // does not fail the test either.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // Appends to the file name itself, giving prefs.json.tmp; the / operator would give a path
    // inside prefs.json instead.
    std::filesystem::path WithSuffix(const char* suffix) const {
        std::filesystem::path path = file;
        path += suffix;
        return path;
    }
    // Asks a backend built on the current file for the name, so the tests do not repeat how
    // backups are named. Number 1 is the newest.
    std::filesystem::path Backup(int number) const { return FilePrefsBackend(file).BackupFile(number); }

    std::filesystem::path folder;
    // A test may point this at another place, and the two path helpers above then follow it.
    std::filesystem::path file;
};

TEST_F(PrefsFileTest, ValuesSurviveARestartOfTheProcess) {
    const int status = RunInChild([&] {
        Prefs prefs(file);
        prefs.SetInt("levelindex", 7);
        prefs.SetFloat("volume", 0.1f);
        prefs.SetString("name", "Zoë");
        // Ends the child before the Prefs destructor can run, so what the parent reads was put on
        // disk by Save alone. Status 2 tells a failed Save from a body that ran off its end (99).
        _exit(prefs.Save() ? 0 : 2);
    });
    ASSERT_EQ(status, 0);

    Log::Capture capture;
    Prefs prefs(file);
    EXPECT_EQ(prefs.GetInt("levelindex", -1), 7);
    // 0.1f has no exact binary value, so this exact comparison also shows that the file holds
    // enough digits to give the same float back.
    EXPECT_EQ(prefs.GetFloat("volume", -1.0f), 0.1f);
    EXPECT_EQ(prefs.GetString("name", "none"), "Zoë");
    EXPECT_FALSE(prefs.IsDirty());
    EXPECT_TRUE(capture.Entries().empty());
}

// The writer is killed in a child process just before each step of a write; a fresh store on
// the same folder then holds every old value or every new one, and nothing else.
TEST_F(PrefsFileTest, AWriterKilledAtAnyStepLeavesAllOldOrAllNewValues) {
    using Step = FilePrefsBackend::WriteStep;
    struct Case {
        const char* name;
        // The hook runs before the step it is given, so this is the first step that does not
        // happen.
        Step step;
        bool newValues;   // what a fresh store reads
        const char* temp;  // what the killed writer left in the temp file (null: no temp file)
    };
    // The rename is the turning point. Killed at Rename or earlier, the old file has not been
    // touched and the new text is at most in the temp file; killed at Done, the temp file has
    // already become the store, so the new values are read and no temp name is left.
    const std::vector<Case> cases = {
        {"before the temp file is made", Step::Create, false, nullptr},
        {"the temp file made, nothing written", Step::Write, false, ""},
        {"the text written, not synced", Step::Sync, false, "\"B\""},
        {"synced, not renamed", Step::Rename, false, "\"B\""},
        {"renamed, the folder not synced", Step::Done, true, nullptr},
    };
    // Old and new differ in every table, and each has a key the other lacks.
    auto writeOld = [](Prefs& prefs) {
        prefs.SetInt("money", 100);
        prefs.SetFloat("volume", 0.5f);
        prefs.SetString("state", "A");
        prefs.SetInt("onlyOld", 1);
    };
    auto writeNew = [](Prefs& prefs) {
        prefs.SetInt("money", 200);
        prefs.SetFloat("volume", 0.25f);
        prefs.SetString("state", "B");
        prefs.DeleteKey("onlyOld");
        prefs.SetString("onlyNew", "yes");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before ended by saving money as 300; without this its store would be the
        // starting point here.
        std::filesystem::remove(file);
        {
            Prefs prefs(file);
            writeOld(prefs);
            ASSERT_TRUE(prefs.Save());
        }
        const int status = RunInChild([&] {
            Prefs prefs(file);
            writeNew(prefs);
            const Step killAt = c.step;
            // Set after the fork, so it exists in the child's memory alone, and the parent's own
            // saves further down run without it.
            FilePrefsBackend::SetFaultHook([killAt](Step step) {
                if (step == killAt) _exit(1);
                return 0;
            });
            prefs.Save();
            // Reached when the hook did not fire at the chosen step; the parent then sees 0
            // instead of 1 and stops the test.
            _exit(0);
        });
        ASSERT_EQ(status, 1) << "the writer was not killed";
        const bool tempLeft = std::filesystem::exists(WithSuffix(".tmp"));
        EXPECT_EQ(tempLeft, c.temp != nullptr);
        if (c.temp && tempLeft) {
            EXPECT_NE(ReadBytes(WithSuffix(".tmp")).find(c.temp), std::string::npos);
        }

        Log::Capture capture;
        Prefs prefs(file);
        EXPECT_TRUE(capture.Entries().empty());
        EXPECT_FALSE(prefs.IsDirty());
        // In the cases that left a temp file, opening the store has removed it, and without a log
        // entry: a half-written temp file is an expected leftover, not damage.
        EXPECT_FALSE(std::filesystem::exists(WithSuffix(".tmp")));
        EXPECT_EQ(prefs.GetInt("money", 0), c.newValues ? 200 : 100);
        EXPECT_EQ(prefs.GetFloat("volume", 0.0f), c.newValues ? 0.25f : 0.5f);
        EXPECT_EQ(prefs.GetString("state", ""), c.newValues ? "B" : "A");
        EXPECT_EQ(prefs.HasKey("onlyOld"), !c.newValues);
        EXPECT_EQ(prefs.HasKey("onlyNew"), c.newValues);

        // The survivor writes on as usual.
        prefs.SetInt("money", 300);
        EXPECT_TRUE(prefs.Save());
        EXPECT_EQ(Prefs(file).GetInt("money", 0), 300);
    }
}

// A valid store with one value, padded with spaces to `size` bytes.
std::string PaddedStore(size_t size) {
    // JSON allows blanks after the value, so the padding changes the size and not the meaning. The
    // size must be at least the length of this text, or resize would cut it.
    std::string text = R"({"version":1,"ints":{"a":1}})";
    text.resize(size, ' ');
    return text;
}

TEST_F(PrefsFileTest, AnUnreadableStoreIsKeptAsideAndTheGameStartsFromDefaults) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Some of these are well-formed JSON and are still refused as a whole: an array at the top, a
    // missing version, a version above 1. The explicit length on the first keeps its leading zero
    // byte, which would otherwise end the string at once.
    const std::vector<Case> cases = {
        {"garbage bytes", std::string("\x00\xff\xfe garbage\x01", 13)},
        {"empty", ""},
        {"truncated", R"({"version":1,"ints":{"a":)"},
        {"not an object", "[1,2,3]"},
        {"no version", R"({"ints":{"a":1}})"},
        {"newer version", R"({"version":2,"ints":{"a":1}})"},
        {"invalid UTF-8", "{\"version\":1,\"texts\":{\"a\":\"\xff\"}}"},
        {"number beyond a double", R"({"version":1,"reals":{"a":1e999}})"},
        {"nested too deep", R"({"version":1,"ints":{"a":)" + std::string(100, '[') + std::string(100, ']') + "}}"},
        {"one byte larger than a store may be", PaddedStore(PrefsBackend::MAX_STORE_BYTES + 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew for each case, so that the move from backup 1 to backup 2 can be seen each
        // time, whatever the case before left behind.
        WriteBytes(Backup(1), "an older backup");
        WriteBytes(file, c.bytes);

        Log::Capture capture;
        Prefs prefs(file);
        EXPECT_FALSE(prefs.HasKey("a"));
        EXPECT_EQ(prefs.GetInt("a", 5), 5);
        // Nothing is waiting to be written: the bad file has been moved away and the store is
        // empty. A store read in part, in the next test, starts dirty instead.
        EXPECT_FALSE(prefs.IsDirty());
        EXPECT_FALSE(std::filesystem::exists(file));
        EXPECT_EQ(ReadBytes(Backup(1)), c.bytes);
        EXPECT_EQ(ReadBytes(Backup(2)), "an older backup") << "the older backup moved down, not overwritten";
        ASSERT_EQ(capture.Entries().size(), 1u);
        EXPECT_EQ(capture.Count(LogLevel::Warning), 1u);
        EXPECT_TRUE(capture.Contains(LogLevel::Warning, "Preferences file " + file.string() + " is unreadable ("));
        EXPECT_TRUE(capture.Contains(LogLevel::Warning, "kept it as " + Backup(1).string() + " and started from defaults"));

        // The old path is free again, so a normal save makes a new store there and the backup is
        // not needed for it.
        prefs.SetInt("a", 1);
        EXPECT_TRUE(prefs.Save());
        EXPECT_EQ(Prefs(file).GetInt("a", 0), 1);
    }
}

// A store that parses loses only the values it cannot read. One warning names them; the file as
// it was stays in place and is copied to the newest backup; the first save writes the rest clean.
TEST_F(PrefsFileTest, AStoreReadInPartKeepsEveryValueItCanRead) {
    struct Case {
        const char* name;
        std::string ints, reals, texts;  // the tables; "keep" (5) and "text" ("x") must survive
        const char* dropped;             // how the warning names what was dropped
    };
    const std::string ints = R"({"keep":5})";
    const std::string reals = R"({"real":0.5})";
    const std::string texts = R"({"text":"x"})";
    // The limits are tried one step outside: 2147483648 is one more than a 32-bit int holds,
    // -2147483649 one less. 7.0 is refused although it is whole, because it is written as a real.
    // 1e300 fits a double, so the file parses and just this value is dropped; 1e999 in the test
    // above costs the whole file. A key found in two tables is dropped from both, as neither can
    // be called the right one.
    const std::vector<Case> cases = {
        {"int as text", R"({"keep":5,"a":"1"})", reals, texts, R"("a" (not a 32-bit integer))"},
        {"int beyond 32 bits", R"({"keep":5,"a":2147483648})", reals, texts, R"("a" (not a 32-bit integer))"},
        {"int below 32 bits", R"({"keep":5,"a":-2147483649})", reals, texts, R"("a" (not a 32-bit integer))"},
        {"int as real", R"({"keep":5,"a":6.5})", reals, texts, R"("a" (not a 32-bit integer))"},
        {"int as whole real", R"({"keep":5,"a":7.0})", reals, texts, R"("a" (not a 32-bit integer))"},
        {"int as null", R"({"keep":5,"a":null})", reals, texts, R"("a" (not a 32-bit integer))"},
        {"nested garbage", R"({"keep":5,"a":{"b":[1,{"c":[null,true]}]}})", reals, texts,
         R"("a" (not a 32-bit integer))"},
        {"real as text", ints, R"({"real":0.5,"a":"fast"})", texts, R"("a" (not a real))"},
        {"real as a NaN the store does not write", ints, R"({"real":0.5,"a":"nan"})", texts, R"("a" (not a real))"},
        {"real beyond float range", ints, R"({"real":0.5,"a":1e300})", texts, R"("a" (not a real))"},
        {"real as bool", ints, R"({"real":0.5,"a":true})", texts, R"("a" (not a real))"},
        {"text as number", ints, reals, R"({"text":"x","a":3})", R"("a" (not a text))"},
        {"text as array", ints, reals, R"({"text":"x","a":["x"]})", R"("a" (not a text))"},
        {"key in two tables", R"({"keep":5,"a":1})", reals, R"({"text":"x","a":"1"})",
         R"("a" (in more than one table))"},
        {"a table not an object", ints, "[1,2]", texts, R"(the table "reals" (not an object))"},
        {"two values at once", R"({"keep":5,"a":"1"})", R"({"b":"x"})", texts,
         R"("a" (not a 32-bit integer), "b" (not a real))"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes away the copy made by the case before, so the backup compared below can only come
        // from this one.
        std::filesystem::remove(Backup(1));
        const std::string text =
            R"({"version":1,"ints":)" + c.ints + R"(,"reals":)" + c.reals + R"(,"texts":)" + c.texts + "}";
        WriteBytes(file, text);

        Log::Capture capture;
        Prefs prefs(file);
        EXPECT_FALSE(prefs.HasKey("a"));
        EXPECT_FALSE(prefs.HasKey("b"));
        EXPECT_EQ(prefs.GetInt("keep", 0), 5);
        EXPECT_EQ(prefs.GetString("text", ""), "x");
        EXPECT_TRUE(prefs.IsDirty()) << "the store is written clean at the first save";
        ASSERT_EQ(capture.Entries().size(), 1u);
        EXPECT_TRUE(capture.Contains(LogLevel::Warning, "Preferences file " + file.string() +
                                                             " holds values it cannot read: dropped " + c.dropped +
                                                             "; kept it as " + Backup(1).string() + " and read the rest"))
            << capture.Entries()[0].message;
        EXPECT_EQ(ReadBytes(Backup(1)), text);
        EXPECT_EQ(ReadBytes(file), text) << "until the next save replaces it";

        ASSERT_TRUE(prefs.Save());
        // A capture of its own for the reload, as the first one already holds the warning. An
        // empty log here shows that the save wrote the store without the dropped values.
        Log::Capture reload;
        Prefs reloaded(file);
        EXPECT_TRUE(reload.Entries().empty());
        EXPECT_EQ(reloaded.GetInt("keep", 0), 5);
        EXPECT_FALSE(reloaded.HasKey("a"));
    }
}

TEST_F(PrefsFileTest, AWarningNamesAFewDroppedValuesAndCountsTheRest) {
    nlohmann::json bad = nlohmann::json::object();
    // These keys sort as text, so k10 comes before k2. With the long key in front, the order is
    // the long key, k0, k1, k10, k11, k12, k13, k14 and so on.
    for (int i = 0; i < 20; ++i) bad["k" + std::to_string(i)] = "text";
    bad[std::string(100, 'a')] = "text";  // sorts first, so it is named
    WriteBytes(file, nlohmann::json({{"version", 1}, {"ints", bad}}).dump());
    Log::Capture capture;
    Prefs prefs(file);
    ASSERT_EQ(capture.Entries().size(), 1u);
    const std::string& warning = capture.Entries()[0].message;
    EXPECT_NE(warning.find(R"("k0" (not a 32-bit integer), "k1" (not a 32-bit integer))"), std::string::npos) << warning;
    // 21 values are dropped, the 20 short keys and the long one. The warning names the first 8 and
    // counts the other 21 - 8 = 13.
    EXPECT_NE(warning.find(" and 13 more;"), std::string::npos) << warning;
    EXPECT_NE(warning.find("\"" + std::string(40, 'a') + "\"..."), std::string::npos) << "a long key is cut";
    // The 100-letter key is cut to its first 40 letters, so a run of 41 must not appear anywhere
    // in the warning.
    EXPECT_EQ(warning.find(std::string(41, 'a')), std::string::npos) << warning;
}

// Each damaged store becomes backup 1 and the older ones move down to 2 and 3, the oldest
// dropped, so the store the player last had in good order is still there after three damages.
TEST_F(PrefsFileTest, DamagedStoresRotateThroughThreeBackups) {
    {
        Prefs good(file);
        good.SetInt("level", 42);
        ASSERT_TRUE(good.Save());
    }
    std::vector<std::string> damaged;  // oldest first
    for (int damage = 1; damage <= 4; ++damage) {
        SCOPED_TRACE(damage);
        const std::string whole = ReadBytes(file);
        {
            Log::Capture capture;
            // Opened in a scope of its own, before the damage, to show that the warnings and
            // backups come from the damage and not from the save of the round before.
            EXPECT_TRUE(Prefs(file).HasKey("level"));
            EXPECT_TRUE(capture.Entries().empty()) << "the store read in good order before its damage";
        }
        // Half of a JSON object lacks its closing brace, so it cannot parse and the whole store
        // counts as unreadable.
        damaged.push_back(whole.substr(0, whole.size() / 2));  // a torn write
        WriteBytes(file, damaged.back());

        Prefs prefs(file);
        EXPECT_FALSE(prefs.HasKey("level"));
        prefs.SetInt("level", damage);
        ASSERT_TRUE(prefs.Save());
        for (int number = 1; number <= PrefsBackend::BACKUP_COUNT; ++number) {
            // Turns a backup number into an index in the list, which runs from the oldest. After
            // four damages backup 1 is index 3 and backup 3 is index 1, so index 0 has been
            // dropped. After one damage backup 2 gives -1: there is no such backup yet.
            const int age = static_cast<int>(damaged.size()) - number;
            if (age >= 0) {
                EXPECT_EQ(ReadBytes(Backup(number)), damaged[static_cast<size_t>(age)]) << number;
            } else {
                EXPECT_FALSE(std::filesystem::exists(Backup(number))) << number;
            }
        }
        EXPECT_FALSE(std::filesystem::exists(Backup(4)));
        // Asked at the third damage because that is the last time the first store is still held;
        // the fourth pushes it out. Its backup is the torn half, which still contains the level.
        if (damage == 3) {
            EXPECT_NE(ReadBytes(Backup(3)).find("42"), std::string::npos) << "the first good store";
        }
    }
}

// When the oldest backup cannot be dropped (its name is taken by a folder), no backup moves and
// none is overwritten; the damaged store stays until the next save replaces it.
TEST_F(PrefsFileTest, ABackupThatCannotMoveIsNeverOverwritten) {
    WriteBytes(Backup(1), "newest");
    WriteBytes(Backup(2), "older");
    // The folder needs something in it: an empty one could be removed like a file, and the
    // rotation would then go on as usual.
    std::filesystem::create_directories(Backup(3) / "inside");
    WriteBytes(file, "torn");

    Log::Capture capture;
    Prefs prefs(file);
    EXPECT_EQ(ReadBytes(Backup(1)), "newest");
    EXPECT_EQ(ReadBytes(Backup(2)), "older");
    // With no backup free, the torn file is left where it is rather than deleted, and the warning
    // tells the player's log that the next save will replace it.
    EXPECT_EQ(ReadBytes(file), "torn");
    ASSERT_EQ(capture.Entries().size(), 1u);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "could not keep it (cannot remove " + Backup(3).string()));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "started from defaults, and the next save replaces it"));
}

TEST_F(PrefsFileTest, AStoreLargerThanAStoreMayBeIsRefusedUnread) {
    // The limit itself is allowed: this many bytes load, and one more byte is refused in the test
    // of unreadable stores.
    WriteBytes(file, PaddedStore(PrefsBackend::MAX_STORE_BYTES));
    EXPECT_EQ(Prefs(file).GetInt("a", 0), 1) << "exactly at the limit";

    // A sparse file: reading it whole would take a gigabyte.
    const uintmax_t size = uintmax_t(1) << 30;
    WriteBytes(file, "{");
    // Grows the one-byte file to 1 << 30 = 1073741824 bytes, the number the warning below quotes.
    // The refusal therefore has to come from the file's size, not from its content.
    std::filesystem::resize_file(file, size);
    Log::Capture capture;
    Prefs prefs(file);
    EXPECT_FALSE(prefs.HasKey("a"));
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(std::filesystem::file_size(Backup(1)), size);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "is unreadable (1073741824 bytes, more than the 1 MB a store may have)"));
    EXPECT_EQ(capture.Entries().size(), 1u);
}

// Saving a store the next start would refuse would lose all of it, not just what was added.
TEST_F(PrefsFileTest, AStoreTooLargeToReadBackIsNotWritten) {
    Prefs prefs(file);
    prefs.SetInt("level", 3);
    ASSERT_TRUE(prefs.Save());
    // The text alone is as long as a whole store may be, so with its key and the JSON around it
    // the store is over the limit.
    prefs.SetString("huge", std::string(PrefsBackend::MAX_STORE_BYTES, 'x'));
    Log::Capture capture;
    EXPECT_FALSE(prefs.Save());
    EXPECT_EQ(prefs.UnsavedReason(), "cannot write");
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "more than the 1 MB a store may have"));
    // The refusal comes before the file is replaced, so the store saved earlier is still whole.
    // The value stays in memory until it is deleted below, and then saving works again.
    EXPECT_EQ(Prefs(file).GetInt("level", 0), 3);

    prefs.DeleteKey("huge");
    EXPECT_TRUE(prefs.Save());
    EXPECT_EQ(prefs.UnsavedReason(), "");
}

TEST_F(PrefsFileTest, AFailedWriteKeepsTheChangesForTheNextSave) {
    const std::filesystem::path store = folder / "store";
    // The store gets a folder of its own below the test's folder, so that it can be taken away and
    // put back while the Prefs is open.
    file = store / "prefs.json";
    std::filesystem::create_directory(store);
    Prefs prefs(file);
    prefs.SetInt("money", 1);
    ASSERT_TRUE(prefs.Save());

    std::filesystem::remove_all(store);
    prefs.SetInt("money", 2);
    Log::Capture capture;
    // Starts as true so that a Save that throws, and so assigns nothing, also fails the check
    // after it.
    bool saved = true;
    EXPECT_NO_THROW(saved = prefs.Save());
    EXPECT_FALSE(saved);
    EXPECT_TRUE(prefs.IsDirty());
    EXPECT_EQ(prefs.GetInt("money", 0), 2);
    EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, file.string()));
    EXPECT_EQ(prefs.UnsavedReason(), "no data folder");

    // Saving every frame while the disk is away must not flood the log.
    EXPECT_FALSE(prefs.Save());
    EXPECT_EQ(capture.Count(LogLevel::Error), 1u);

    std::filesystem::create_directory(store);
    EXPECT_TRUE(prefs.Save());
    EXPECT_FALSE(prefs.IsDirty());
    EXPECT_EQ(prefs.UnsavedReason(), "");
    EXPECT_EQ(Prefs(file).GetInt("money", 0), 2);
    EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
}

// A full disk, a read-only folder, a failing sync, the temp file's name taken by a folder: the
// save fails without throwing, the old file stays whole, one error is logged for the whole run of
// failures, the store says why in the player's words, and the first save after the fault is gone
// writes everything changed meanwhile.
TEST_F(PrefsFileTest, AWriteFaultIsLoggedOnceAndTheFirstSaveAfterItWritesEverything) {
    using Step = FilePrefsBackend::WriteStep;
    struct Case {
        const char* name;
        std::function<void()> start;
        std::function<void()> end;
        const char* reason;        // part of the error
        const char* playerReason;  // what the store tells the player
    };
    // Builds the start action of a case: once called, it makes the hook return the given errno at
    // one step and 0, which lets the write go on, at the others.
    auto injected = [](Step at, int fault) {
        return [at, fault] {
            FilePrefsBackend::SetFaultHook([at, fault](Step step) { return step == at ? fault : 0; });
        };
    };
    auto clearHook = [] { FilePrefsBackend::SetFaultHook({}); };
    // The log names the step that failed, while the player's words go by the kind of error: ENOSPC
    // and EDQUOT both read as a full disk, EROFS and EACCES both as a read-only folder, and EIO
    // and the taken name as a plain failure to write. The last case uses a real folder in the way
    // instead of the hook.
    const std::vector<Case> cases = {
        {"disk full", injected(Step::Write, ENOSPC), clearHook, "cannot write", "disk full"},
        {"over quota", injected(Step::Write, EDQUOT), clearHook, "cannot write", "disk full"},
        {"read-only folder", injected(Step::Create, EROFS), clearHook, "cannot create", "folder is read-only"},
        {"sync fails", injected(Step::Sync, EIO), clearHook, "cannot sync", "cannot write"},
        {"rename refused", injected(Step::Rename, EACCES), clearHook, "cannot rename", "folder is read-only"},
        {"temp name taken by a folder",
         [this] { std::filesystem::create_directories(WithSuffix(".tmp") / "inside"); },
         [this] { std::filesystem::remove_all(WithSuffix(".tmp")); }, "cannot create", "cannot write"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(file);
        Prefs prefs(file);
        prefs.SetInt("level", 1);
        prefs.SetFloat("money", 10.0f);
        ASSERT_TRUE(prefs.Save());

        Log::Capture capture;
        c.start();
        EXPECT_EQ(prefs.UnsavedReason(), "");
        // Level runs from 2 to 6 and money from 20 to 24, so 6 and 24 after the fault show that
        // the last values are written, not those of the first failed save.
        for (int frame = 0; frame < 5; ++frame) {
            prefs.SetInt("level", 2 + frame);
            prefs.SetFloat("money", 20.0f + static_cast<float>(frame));
            bool saved = true;
            EXPECT_NO_THROW(saved = prefs.Save());
            EXPECT_FALSE(saved);
            EXPECT_TRUE(prefs.IsDirty());
        }
        EXPECT_EQ(capture.Entries().size(), 1u);
        EXPECT_TRUE(capture.Contains(LogLevel::Error, "Could not save preferences file " + file.string()));
        EXPECT_TRUE(capture.Contains(LogLevel::Error, c.reason));
        EXPECT_EQ(prefs.UnsavedReason(), c.playerReason);
        {
            // Read through a memory backend because opening a file store also acts on the folder,
            // for example by removing a leftover temp file, and the fault is still in place here.
            Prefs onDisk(std::make_unique<MemoryPrefsBackend>(ReadBytes(file)));
            EXPECT_EQ(onDisk.GetInt("level", 0), 1);
            EXPECT_EQ(onDisk.GetFloat("money", 0.0f), 10.0f);
        }

        c.end();
        EXPECT_TRUE(prefs.Save());
        EXPECT_FALSE(prefs.IsDirty());
        EXPECT_EQ(prefs.UnsavedReason(), "");
        EXPECT_EQ(Prefs(file).GetInt("level", 0), 6);
        EXPECT_EQ(Prefs(file).GetFloat("money", 0.0f), 24.0f);
        // Still one: neither the save that worked nor the two stores opened after it logged
        // anything.
        EXPECT_EQ(capture.Entries().size(), 1u);

        // A later fault is a new run of failures, logged again once.
        c.start();
        prefs.SetInt("level", 7);
        EXPECT_FALSE(prefs.Save());
        EXPECT_FALSE(prefs.Save());
        EXPECT_EQ(capture.Count(LogLevel::Error), 2u);
        c.end();
        EXPECT_TRUE(prefs.Save());
        EXPECT_EQ(Prefs(file).GetInt("level", 0), 7);
    }
}

// The frame's save, after a failed write, waits 1 s, then 2, 4, ... at most 30 s between tries on
// the caller's clock; Save tries at once and leaves the wait as it was; a success ends the wait,
// and the next failure starts it again at 1 s.
TEST_F(PrefsFileTest, FailedWritesAreTriedAgainAfterLongerAndLongerWaits) {
    using Step = FilePrefsBackend::WriteStep;
    Prefs prefs(file);
    double now = 0.0;
    int fault = ENOSPC;
    std::vector<double> tries;
    FilePrefsBackend::SetFaultHook([&](Step step) {
        // A write begins with Create, so counting there records one time for each try. The other
        // steps return 0 and pass.
        if (step != Step::Create) return 0;
        tries.push_back(now);
        return fault;
    });
    // Frames of a quarter second, each changing the store.
    auto frames = [&](double from, double to) {
        // A quarter second is exact in binary, so the times add up without rounding and can be
        // compared for equality below.
        for (now = from; now <= to; now += 0.25) {
            // Four frames a second times 4 gives a new whole number each frame. Setting the same
            // value again would leave the store clean, and there would be nothing to try.
            prefs.SetInt("frame", static_cast<int>(now * 4.0));
            prefs.SaveWhenDue(now);
        }
    };

    frames(0.0, 100.0);
    // The gaps are 1, 2, 4, 8, 16, 30 and 30 seconds: doubling would give 32 after 16, and the
    // limit cuts it to 30. The next try is then due at 91 + 30 = 121.
    EXPECT_EQ(tries, (std::vector<double>{0, 1, 3, 7, 15, 31, 61, 91}));
    EXPECT_EQ(prefs.UnsavedReason(), "disk full");

    tries.clear();
    now = 100.25;
    EXPECT_FALSE(prefs.Save());
    EXPECT_EQ(tries, std::vector<double>{100.25}) << "Save tries whatever the wait";

    tries.clear();
    fault = 0;
    frames(100.5, 130.0);
    ASSERT_FALSE(tries.empty());
    // Still 91 + 30, although Save tried and failed at 100.25. Only the first time is checked,
    // because after this success there is no wait and later frames may write at once.
    EXPECT_EQ(tries.front(), 121.0) << "the wait is not moved by Save";
    EXPECT_EQ(prefs.UnsavedReason(), "");
    EXPECT_FALSE(prefs.IsDirty());

    tries.clear();
    fault = EROFS;
    frames(130.25, 140.0);
    // The first failure comes with no wait pending, so it happens on the first frame; 1, 2 and 4
    // seconds follow. The next try would be at 145.25, after these frames end.
    EXPECT_EQ(tries, (std::vector<double>{130.25, 131.25, 133.25, 137.25}));
    EXPECT_EQ(prefs.UnsavedReason(), "folder is read-only");
}

TEST_F(PrefsFileTest, TheFileKeepsTheTypesApart) {
    Prefs prefs(file);
    prefs.SetInt("count", 1);
    prefs.SetFloat("scale", 1.0f);
    prefs.SetString("label", "1");
    ASSERT_TRUE(prefs.Save());

    const auto json = nlohmann::json::parse(ReadBytes(file));
    EXPECT_EQ(json["version"], 1);
    EXPECT_EQ(json["ints"], nlohmann::json({{"count", 1}}));
    // The library counts 1 and 1.0 as equal, so what this checks is the table the value lies in,
    // not how it is spelled.
    EXPECT_EQ(json["reals"], nlohmann::json({{"scale", 1.0}}));
    EXPECT_EQ(json["texts"], nlohmann::json({{"label", "1"}}));

    Prefs reloaded(file);
    EXPECT_EQ(reloaded.GetInt("count", 0), 1);
    // Asking for another type gives the caller's default, even where the number would convert
    // without loss.
    EXPECT_EQ(reloaded.GetFloat("count", -1.0f), -1.0f);
    EXPECT_EQ(reloaded.GetFloat("scale", 0.0f), 1.0f);
    EXPECT_EQ(reloaded.GetInt("scale", -1), -1);
    EXPECT_EQ(reloaded.GetString("label", ""), "1");
    EXPECT_EQ(reloaded.GetInt("label", -1), -1);
}

TEST_F(PrefsFileTest, OddKeysAndTextsRoundTrip) {
    // Each text serves as a key and, with a suffix, as a value, so both go through the same
    // escaping. The length 10 keeps the zero byte inside the string, and the texts that look like
    // JSON must come back as plain texts.
    const std::vector<std::string> texts = {
        "",
        "quote \" and backslash \\",
        "line\nbreak\r\ttab",
        "unicode Zoë 東京 🚓",
        std::string("nul\0inside", 10),
        R"({"version":2,"ints":[]})",
        "7_buildLevel",
    };
    Prefs prefs(file);
    for (const std::string& text : texts) prefs.SetString(text, text + "|value");
    ASSERT_TRUE(prefs.Save());

    Prefs reloaded(file);
    for (const std::string& text : texts) EXPECT_EQ(reloaded.GetString(text, "missing"), text + "|value");
}

TEST_F(PrefsFileTest, InvalidUtf8IsSavedAsReplacementCharacters) {
    Prefs prefs(file);
    // The literal is split because a hex escape takes in all hex digits that follow, and b is one.
    prefs.SetString("name", "a\xff" "b");
    bool saved = false;
    EXPECT_NO_THROW(saved = prefs.Save());
    EXPECT_TRUE(saved);
    // EF BF BD is the replacement character U+FFFD in UTF-8. Writing the raw byte would cost the
    // whole store, as a file with invalid UTF-8 is refused when it is read.
    EXPECT_EQ(Prefs(file).GetString("name", ""), "a\xEF\xBF\xBD" "b");
}

TEST_F(PrefsFileTest, RealsReadBackBitForBit) {
    // JSON numbers cannot express infinity or NaN, so those three need a form of their own in the
    // file. The list also has the smallest subnormal (1e-45f) and both zeros.
    const std::vector<float> reals = {
        0.1f, 1e-45f, 3.4e38f, FLT_MAX, -FLT_MAX, FLT_MIN, -0.0f, 0.0f, 1.0f / 3.0f, 123456.789f, -2.5e-12f,
        std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
        std::numeric_limits<float>::quiet_NaN(),
    };
    Prefs prefs(file);
    for (size_t i = 0; i < reals.size(); ++i) prefs.SetFloat("r" + std::to_string(i), reals[i]);
    ASSERT_TRUE(prefs.Save());

    Prefs reloaded(file);
    for (size_t i = 0; i < reals.size(); ++i) {
        SCOPED_TRACE(reals[i]);
        // The default, 42, is not in the list, so a value that was lost cannot pass for one that
        // was read.
        EXPECT_EQ(Bits(reloaded.GetFloat("r" + std::to_string(i), 42.0f)), Bits(reals[i]));
    }
}

TEST(PrefsTest, AKeyHoldsOneValueOfOneType) {
    Prefs prefs;
    prefs.SetInt("k", 5);
    EXPECT_EQ(prefs.GetInt("k", 0), 5);
    EXPECT_EQ(prefs.GetFloat("k", 1.5f), 1.5f);
    EXPECT_EQ(prefs.GetString("k", "default"), "default");

    // Setting a key with another type takes the old value away: the int is gone, not hidden behind
    // the text.
    prefs.SetString("k", "text");
    EXPECT_EQ(prefs.GetInt("k", 7), 7);
    EXPECT_EQ(prefs.GetString("k", ""), "text");
    EXPECT_TRUE(prefs.HasKey("k"));
}

TEST(PrefsTest, DeletedKeysAreGoneAfterASave) {
    auto backend = std::make_unique<MemoryPrefsBackend>();
    // Taken before the move, because Prefs then owns the backend. The pointer is good for as long
    // as prefs lives.
    MemoryPrefsBackend* memory = backend.get();
    Prefs prefs(std::move(backend));
    EXPECT_FALSE(prefs.HasKey("a"));
    prefs.SetInt("a", 1);
    prefs.SetFloat("b", 2.0f);
    prefs.SetString("c", "3");
    EXPECT_TRUE(prefs.HasKey("a"));

    prefs.DeleteKey("a");
    EXPECT_FALSE(prefs.HasKey("a"));
    EXPECT_EQ(prefs.GetInt("a", -1), -1);
    ASSERT_TRUE(prefs.Save());
    // A second store built from the saved text stands in for a restart, so a key that was merely
    // hidden in memory would show up here.
    Prefs reloaded(std::make_unique<MemoryPrefsBackend>(*memory->Stored()));
    EXPECT_FALSE(reloaded.HasKey("a"));
    EXPECT_TRUE(reloaded.HasKey("b"));

    prefs.DeleteAll();
    EXPECT_FALSE(prefs.HasKey("b"));
    EXPECT_FALSE(prefs.HasKey("c"));
    ASSERT_TRUE(prefs.Save());
    EXPECT_FALSE(Prefs(std::make_unique<MemoryPrefsBackend>(*memory->Stored())).HasKey("c"));
}

TEST(PrefsTest, SavesOnlyWhatChanged) {
    struct Case {
        const char* name;
        std::function<void(Prefs&)> action;
        bool changes;
    };
    // Reals count as the same when their bits are: -0.0 over 0.0 is a change, and a NaN over the
    // same NaN is not, the reverse of what == would say. The same number under another type is a
    // change too, since the key moves to another table.
    const std::vector<Case> cases = {
        {"same int", [](Prefs& p) { p.SetInt("i", 1); }, false},
        {"other int", [](Prefs& p) { p.SetInt("i", 2); }, true},
        {"same real", [](Prefs& p) { p.SetFloat("f", 0.0f); }, false},
        {"negative zero", [](Prefs& p) { p.SetFloat("f", -0.0f); }, true},
        {"same NaN", [](Prefs& p) { p.SetFloat("n", std::numeric_limits<float>::quiet_NaN()); }, false},
        {"same text", [](Prefs& p) { p.SetString("s", "x"); }, false},
        {"same number as another type", [](Prefs& p) { p.SetFloat("i", 1.0f); }, true},
        {"delete absent key", [](Prefs& p) { p.DeleteKey("absent"); }, false},
        {"delete key", [](Prefs& p) { p.DeleteKey("i"); }, true},
        {"delete all", [](Prefs& p) { p.DeleteAll(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto backend = std::make_unique<MemoryPrefsBackend>();
        MemoryPrefsBackend* memory = backend.get();
        Prefs prefs(std::move(backend));
        // Save gives false when there is nothing to write, so false alone does not mean a failure;
        // UnsavedReason tells the two apart.
        EXPECT_FALSE(prefs.Save());
        prefs.SetInt("i", 1);
        prefs.SetFloat("f", 0.0f);
        prefs.SetFloat("n", std::numeric_limits<float>::quiet_NaN());
        prefs.SetString("s", "x");
        EXPECT_TRUE(prefs.IsDirty());
        ASSERT_TRUE(prefs.Save());
        EXPECT_FALSE(prefs.IsDirty());
        EXPECT_FALSE(prefs.Save());

        c.action(prefs);
        EXPECT_EQ(prefs.IsDirty(), c.changes);
        EXPECT_EQ(prefs.Save(), c.changes);
        // One write comes from the setup above; the action adds a second only if it changed
        // something.
        EXPECT_EQ(memory->WriteCount(), c.changes ? 2 : 1);
    }
}

// The store as the app opens it: in the user folder, in memory when there is no folder to have.
class PrefsAppTest : public PrefsFileTest {
protected:
    HeadlessApp::Options Options(const std::filesystem::path& userDir) const {
        HeadlessApp::Options options;
        options.dataDir = folder;
        options.userDir = userDir;
        return options;
    }
};

// Quitting with changes the waits have held back tries once more at once; what it cannot write
// is said to be lost.
TEST_F(PrefsAppTest, QuittingTriesOnceMoreWhateverTheWait) {
    using Step = FilePrefsBackend::WriteStep;
    for (const bool diskFreedBeforeQuit : {false, true}) {
        SCOPED_TRACE(diskFreedBeforeQuit ? "the disk freed before quitting" : "the disk still full");
        // Each round has its own user folder, so the store saved in one cannot be found by the
        // other.
        const std::filesystem::path user = folder / (diskFreedBeforeQuit ? "freed" : "full");
        int tries = 0;
        FilePrefsBackend::SetFaultHook([&](Step step) {
            if (step != Step::Create) return 0;
            ++tries;
            return ENOSPC;
        });
        auto app = std::make_unique<HeadlessApp>(Options(user));
        app->GetPrefs().SetInt("level", 3);
        Log::Capture capture;
        app->Step(30);  // half a second: one try, the next one waits
        EXPECT_EQ(tries, 1);
        EXPECT_EQ(app->GetPrefs().UnsavedReason(), "disk full");
        // From here on nothing is counted, so this branch checks the saved file and not the number
        // of tries.
        if (diskFreedBeforeQuit) FilePrefsBackend::SetFaultHook({});
        // Destroying the app is the quit; its last save happens in here, which is why the hook has
        // to be in its final state before this line.
        app.reset();
        if (diskFreedBeforeQuit) {
            EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
            EXPECT_EQ(Prefs(user / "prefs.json").GetInt("level", 0), 3);
        } else {
            EXPECT_EQ(tries, 2);
            // The failed try in Step logged the first error. The failure at quitting belongs to
            // the same run and is not logged again as such; the second error is the message that
            // the changes are lost.
            EXPECT_EQ(capture.Count(LogLevel::Error), 2u);
            EXPECT_TRUE(capture.Contains(LogLevel::Error, "Quitting with the preferences unsaved (disk full)"));
            EXPECT_FALSE(std::filesystem::exists(user / "prefs.json"));
        }
        // The hook refers to tries, which ends with this round.
        FilePrefsBackend::SetFaultHook({});
    }
}

TEST_F(PrefsAppTest, ADataFolderThatCannotBeMadeLeavesTheGameRunningInMemory) {
    // A plain file where a parent folder should be makes creating the folder fail for any user;
    // taking away permissions would not stop a test run as root.
    WriteBytes(folder / "a-file", "not a folder");
    const std::filesystem::path user = folder / "a-file" / "user";
    Log::Capture capture;
    {
        HeadlessApp app(Options(user));
        ASSERT_EQ(capture.Entries().size(), 1u);
        EXPECT_TRUE(capture.Contains(LogLevel::Warning, "Could not create the data folder " + user.string() + " ("));
        EXPECT_TRUE(capture.Contains(LogLevel::Warning, "the progress and the analytics log are kept in memory only"));
        EXPECT_TRUE(app.UserDir().empty());
        // The reason stands from the start, before anything has changed, so the player can be told
        // before there is progress to lose.
        EXPECT_EQ(app.GetPrefs().UnsavedReason(), "no data folder");

        app.GetPrefs().SetInt("level", 2);
        app.Step();
        EXPECT_EQ(app.GetPrefs().GetInt("level", 0), 2);
        EXPECT_EQ(app.GetPrefs().UnsavedReason(), "no data folder");
        app.GetAnalytics().Initialize(app.UserDir());
        app.GetAnalytics().ProgressionEvent(ProgressionStatus::Start, "Level_2");
        EXPECT_EQ(app.GetAnalytics().Events().size(), 1u);
    }
    // Counted after the app is gone, so the quit is included: it adds no second message, although
    // the level was not kept on disk.
    EXPECT_EQ(capture.Entries().size(), 1u) << "one warning for the whole run";
    EXPECT_EQ(ReadBytes(folder / "a-file"), "not a folder");
}

// A headless run given no folder writes nothing at all, wherever the player's data would go.
TEST_F(PrefsAppTest, AHeadlessAppGivenNoFolderWritesNothing) {
    struct Environment {
        const char* name;
        std::optional<std::string> saved;
    };
    // Both variables are pointed into the test's folder, so anything written to the player's usual
    // place would show up there and be found at the end.
    std::vector<Environment> environment = {{"HOME", std::nullopt}, {"XDG_DATA_HOME", std::nullopt}};
    for (Environment& variable : environment) {
        // Copied into a string before setenv, which may make the pointer from getenv invalid. A
        // variable that was not set stays nullopt and is unset again later, rather than set to an
        // empty value.
        if (const char* value = std::getenv(variable.name)) variable.saved = value;
        setenv(variable.name, (folder / variable.name).c_str(), 1);
    }
    Log::Capture capture;
    {
        HeadlessApp app(Options({}));
        EXPECT_TRUE(app.UserDir().empty());
        // Memory by choice is not a fault, so there is no reason to report, unlike the folder that
        // could not be made in the test above.
        EXPECT_EQ(app.GetPrefs().UnsavedReason(), "");
        app.GetPrefs().SetInt("level", 2);
        app.Step();
        // The step has saved to memory, and that counts as saved.
        EXPECT_FALSE(app.GetPrefs().IsDirty());
        app.GetAnalytics().Initialize(app.UserDir());
        app.GetAnalytics().ProgressionEvent(ProgressionStatus::Start, "Level_2");
    }
    // The checks above are EXPECTs, which carry on after a failure. An ASSERT would return before
    // this loop and leave the changed variables to the tests that follow.
    for (const Environment& variable : environment) {
        if (variable.saved) setenv(variable.name, variable.saved->c_str(), 1);
        else unsetenv(variable.name);
    }
    EXPECT_TRUE(capture.Entries().empty());
    EXPECT_FALSE(std::filesystem::exists(folder / "HOME"));
    EXPECT_FALSE(std::filesystem::exists(folder / "XDG_DATA_HOME"));
}

}  // namespace
}  // namespace Engine
