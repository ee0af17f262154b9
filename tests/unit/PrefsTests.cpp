#include "engine/prefs/Prefs.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace Engine {
namespace {

std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

uint32_t Bits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Runs body in a forked child, which must end with _exit; returns the child's exit status.
int RunInChild(const std::function<void()>& body) {
    const pid_t pid = fork();
    if (pid == 0) {
        body();
        _exit(99);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Each test gets its own empty folder, with the store file inside it.
class PrefsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "sg-prefs-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        file = folder / "prefs.json";
    }
    void TearDown() override {
        FilePrefsBackend::SetFaultHook({});
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::filesystem::path WithSuffix(const char* suffix) const {
        std::filesystem::path path = file;
        path += suffix;
        return path;
    }

    std::filesystem::path folder;
    std::filesystem::path file;
};

TEST_F(PrefsFileTest, ValuesSurviveARestartOfTheProcess) {
    const int status = RunInChild([&] {
        Prefs prefs(file);
        prefs.SetInt("levelindex", 7);
        prefs.SetFloat("volume", 0.1f);
        prefs.SetString("name", "Zoë");
        _exit(prefs.Save() ? 0 : 2);
    });
    ASSERT_EQ(status, 0);

    Log::Capture capture;
    Prefs prefs(file);
    EXPECT_EQ(prefs.GetInt("levelindex", -1), 7);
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
        Step step;
        bool newValues;   // what a fresh store reads
        const char* temp;  // what the killed writer left in the temp file (null: no temp file)
    };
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
            FilePrefsBackend::SetFaultHook([killAt](Step step) {
                if (step == killAt) _exit(1);
                return 0;
            });
            prefs.Save();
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

TEST_F(PrefsFileTest, AnUnreadableStoreIsKeptAsideAndTheGameStartsFromDefaults) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"garbage bytes", std::string("\x00\xff\xfe garbage\x01", 13)},
        {"empty", ""},
        {"truncated", R"({"version":1,"ints":{"a":)"},
        {"not an object", "[1,2,3]"},
        {"no version", R"({"ints":{"a":1}})"},
        {"newer version", R"({"version":2,"ints":{"a":1}})"},
        {"table not an object", R"({"version":1,"ints":[1]})"},
        {"int as text", R"({"version":1,"ints":{"a":"1"}})"},
        {"int beyond 32 bits", R"({"version":1,"ints":{"a":2147483648}})"},
        {"int as real", R"({"version":1,"ints":{"a":1.5}})"},
        {"real as text", R"({"version":1,"reals":{"a":"fast"}})"},
        {"real beyond float range", R"({"version":1,"reals":{"a":1e300}})"},
        {"text as number", R"({"version":1,"texts":{"a":3}})"},
        {"key in two tables", R"({"version":1,"ints":{"a":1},"texts":{"a":"x"}})"},
        {"invalid UTF-8", "{\"version\":1,\"texts\":{\"a\":\"\xff\"}}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(WithSuffix(".corrupt"), "an older backup");
        WriteBytes(file, c.bytes);

        Log::Capture capture;
        Prefs prefs(file);
        EXPECT_FALSE(prefs.HasKey("a"));
        EXPECT_EQ(prefs.GetInt("a", 5), 5);
        EXPECT_FALSE(prefs.IsDirty());
        EXPECT_FALSE(std::filesystem::exists(file));
        EXPECT_EQ(ReadBytes(WithSuffix(".corrupt")), c.bytes);
        ASSERT_EQ(capture.Entries().size(), 1u);
        EXPECT_EQ(capture.Count(LogLevel::Warning), 1u);
        EXPECT_TRUE(capture.Contains(LogLevel::Warning, "Preferences file " + file.string() + " is unreadable ("));
        EXPECT_TRUE(capture.Contains(LogLevel::Warning, "kept it as " + WithSuffix(".corrupt").string()));

        prefs.SetInt("a", 1);
        EXPECT_TRUE(prefs.Save());
        EXPECT_EQ(Prefs(file).GetInt("a", 0), 1);
    }
}

TEST_F(PrefsFileTest, AFailedWriteKeepsTheChangesForTheNextSave) {
    const std::filesystem::path store = folder / "store";
    file = store / "prefs.json";
    std::filesystem::create_directory(store);
    Prefs prefs(file);
    prefs.SetInt("money", 1);
    ASSERT_TRUE(prefs.Save());

    std::filesystem::remove_all(store);
    prefs.SetInt("money", 2);
    Log::Capture capture;
    bool saved = true;
    EXPECT_NO_THROW(saved = prefs.Save());
    EXPECT_FALSE(saved);
    EXPECT_TRUE(prefs.IsDirty());
    EXPECT_EQ(prefs.GetInt("money", 0), 2);
    EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, file.string()));

    // Saving every frame while the disk is away must not flood the log.
    EXPECT_FALSE(prefs.Save());
    EXPECT_EQ(capture.Count(LogLevel::Error), 1u);

    std::filesystem::create_directory(store);
    EXPECT_TRUE(prefs.Save());
    EXPECT_FALSE(prefs.IsDirty());
    EXPECT_EQ(Prefs(file).GetInt("money", 0), 2);
    EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
}

// A full disk, a read-only folder, a failing sync, the temp file's name taken by a folder: the
// save fails without throwing, the old file stays whole, one error is logged for the whole run of
// failures, and the first save after the fault is gone writes everything changed meanwhile.
TEST_F(PrefsFileTest, AWriteFaultIsLoggedOnceAndTheFirstSaveAfterItWritesEverything) {
    using Step = FilePrefsBackend::WriteStep;
    struct Case {
        const char* name;
        std::function<void()> start;
        std::function<void()> end;
        const char* reason;  // part of the error
    };
    auto injected = [](Step at, int fault) {
        return [at, fault] {
            FilePrefsBackend::SetFaultHook([at, fault](Step step) { return step == at ? fault : 0; });
        };
    };
    auto clearHook = [] { FilePrefsBackend::SetFaultHook({}); };
    const std::vector<Case> cases = {
        {"disk full", injected(Step::Write, ENOSPC), clearHook, "cannot write"},
        {"read-only folder", injected(Step::Create, EROFS), clearHook, "cannot create"},
        {"sync fails", injected(Step::Sync, EIO), clearHook, "cannot sync"},
        {"rename refused", injected(Step::Rename, EACCES), clearHook, "cannot rename"},
        {"temp name taken by a folder",
         [this] { std::filesystem::create_directories(WithSuffix(".tmp") / "inside"); },
         [this] { std::filesystem::remove_all(WithSuffix(".tmp")); }, "cannot create"},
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
        {
            Prefs onDisk(std::make_unique<MemoryPrefsBackend>(ReadBytes(file)));
            EXPECT_EQ(onDisk.GetInt("level", 0), 1);
            EXPECT_EQ(onDisk.GetFloat("money", 0.0f), 10.0f);
        }

        c.end();
        EXPECT_TRUE(prefs.Save());
        EXPECT_FALSE(prefs.IsDirty());
        EXPECT_EQ(Prefs(file).GetInt("level", 0), 6);
        EXPECT_EQ(Prefs(file).GetFloat("money", 0.0f), 24.0f);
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

TEST_F(PrefsFileTest, TheFileKeepsTheTypesApart) {
    Prefs prefs(file);
    prefs.SetInt("count", 1);
    prefs.SetFloat("scale", 1.0f);
    prefs.SetString("label", "1");
    ASSERT_TRUE(prefs.Save());

    const auto json = nlohmann::json::parse(ReadBytes(file));
    EXPECT_EQ(json["version"], 1);
    EXPECT_EQ(json["ints"], nlohmann::json({{"count", 1}}));
    EXPECT_EQ(json["reals"], nlohmann::json({{"scale", 1.0}}));
    EXPECT_EQ(json["texts"], nlohmann::json({{"label", "1"}}));

    Prefs reloaded(file);
    EXPECT_EQ(reloaded.GetInt("count", 0), 1);
    EXPECT_EQ(reloaded.GetFloat("count", -1.0f), -1.0f);
    EXPECT_EQ(reloaded.GetFloat("scale", 0.0f), 1.0f);
    EXPECT_EQ(reloaded.GetInt("scale", -1), -1);
    EXPECT_EQ(reloaded.GetString("label", ""), "1");
    EXPECT_EQ(reloaded.GetInt("label", -1), -1);
}

TEST_F(PrefsFileTest, OddKeysAndTextsRoundTrip) {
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
    prefs.SetString("name", "a\xff" "b");
    bool saved = false;
    EXPECT_NO_THROW(saved = prefs.Save());
    EXPECT_TRUE(saved);
    EXPECT_EQ(Prefs(file).GetString("name", ""), "a\xEF\xBF\xBD" "b");
}

TEST_F(PrefsFileTest, RealsReadBackBitForBit) {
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
        EXPECT_EQ(Bits(reloaded.GetFloat("r" + std::to_string(i), 42.0f)), Bits(reals[i]));
    }
}

TEST(PrefsTest, AKeyHoldsOneValueOfOneType) {
    Prefs prefs;
    prefs.SetInt("k", 5);
    EXPECT_EQ(prefs.GetInt("k", 0), 5);
    EXPECT_EQ(prefs.GetFloat("k", 1.5f), 1.5f);
    EXPECT_EQ(prefs.GetString("k", "default"), "default");

    prefs.SetString("k", "text");
    EXPECT_EQ(prefs.GetInt("k", 7), 7);
    EXPECT_EQ(prefs.GetString("k", ""), "text");
    EXPECT_TRUE(prefs.HasKey("k"));
}

TEST(PrefsTest, DeletedKeysAreGoneAfterASave) {
    auto backend = std::make_unique<MemoryPrefsBackend>();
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
        EXPECT_EQ(memory->WriteCount(), c.changes ? 2 : 1);
    }
}

}  // namespace
}  // namespace Engine
