#pragma once
// Prefs: the player's persistent key-value store of integers, reals and texts. Every Set changes
// memory at once; Save writes the whole store through its backend, and only when something
// changed. The owner calls Save at the end of any frame that changed it and when the app quits or
// is hidden.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace Engine {

// Where the store's text lives: a file on the desktop, browser storage on the web. Kept to whole
// texts so that any key-value storage can serve.
class PrefsBackend {
public:
    struct ReadResult {
        enum class State { Missing, Read, Unreadable };
        State state = State::Missing;
        std::string text;    // the stored text when Read
        std::string reason;  // why it failed when Unreadable
    };

    virtual ~PrefsBackend() = default;

    // Names the store in messages, e.g. "file /home/me/.local/share/siren-grid/prefs.json".
    virtual std::string Name() const = 0;
    virtual ReadResult Read() = 0;
    // Replaces the stored text as one step: after a crash either the old or the new text is there.
    // On failure returns false and says why in error; the old text is still there.
    virtual bool Write(const std::string& text, std::string& error) = 0;
    // Moves an unreadable store out of the way so it is not overwritten. Returns the name of the
    // backup, or nullopt with error set when it could not be kept.
    virtual std::optional<std::string> KeepAside(std::string& error) = 0;
};

// The store as a file, replaced by writing <file>.tmp, syncing it and renaming it over <file>.
class FilePrefsBackend : public PrefsBackend {
public:
    explicit FilePrefsBackend(std::filesystem::path file);

    std::string Name() const override;
    // Removes a temp file left by a write that was killed before its rename.
    ReadResult Read() override;
    bool Write(const std::string& text, std::string& error) override;
    // Renames the file to <file>.corrupt, replacing an older backup.
    std::optional<std::string> KeepAside(std::string& error) override;

    const std::filesystem::path& File() const { return file; }

    // The steps of a write, in order; each names the system call about to run.
    enum class WriteStep {
        Create,  // the temp file is about to be made
        Write,   // the temp file is made and empty
        Sync,    // the text is written, not yet synced
        Rename,  // the temp file is synced and closed, the old file still in place
        Done,    // the new file is in place; only the folder sync is left
    };
    // Tests only: called before each step of every write. A test may kill the writer there, or
    // return an errno value to fail that step as the system would (ENOSPC for a full disk, EROFS
    // for a read-only folder); 0 lets the step run. What Done returns is ignored: the write has
    // happened. Pass an empty function to clear it.
    using FaultHook = std::function<int(WriteStep)>;
    static void SetFaultHook(FaultHook hook);

private:
    std::filesystem::path file;
};

// The store in memory only: for tests and runs that must not touch the disk.
class MemoryPrefsBackend : public PrefsBackend {
public:
    MemoryPrefsBackend() = default;
    explicit MemoryPrefsBackend(std::string storedText) : stored(std::move(storedText)) {}

    std::string Name() const override { return "in memory"; }
    ReadResult Read() override;
    bool Write(const std::string& text, std::string& error) override;
    std::optional<std::string> KeepAside(std::string& error) override;

    const std::optional<std::string>& Stored() const { return stored; }
    const std::optional<std::string>& KeptAside() const { return keptAside; }
    int WriteCount() const { return writeCount; }

private:
    std::optional<std::string> stored;
    std::optional<std::string> keptAside;
    int writeCount = 0;
};

class Prefs {
public:
    // An in-memory store.
    Prefs();
    // A store in the given file.
    explicit Prefs(const std::filesystem::path& file);
    // Loads at once. An unreadable store is kept aside by the backend, a warning is logged and the
    // store starts empty; a missing one just starts empty.
    explicit Prefs(std::unique_ptr<PrefsBackend> backend);

    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    // A key holds one value of one type; asking for it as another type gives the default.
    int32_t GetInt(const std::string& key, int32_t defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;

    // Setting a key replaces its value whatever its type was; setting the value it already has
    // does not mark the store dirty. Reals read back bit for bit (infinities too; any NaN reads
    // back as the quiet NaN).
    void SetInt(const std::string& key, int32_t value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);

    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    bool IsDirty() const { return dirty; }
    // Writes the store if it changed since the last successful write; returns whether it wrote.
    // A failed write logs an error (once until a write succeeds again), keeps the store dirty so
    // a later Save tries again, and never throws. Texts with invalid UTF-8 are saved with U+FFFD
    // in place of the bad bytes.
    bool Save();

private:
    using Value = std::variant<int32_t, float, std::string>;

    void Set(const std::string& key, Value value);
    void Load();

    std::unique_ptr<PrefsBackend> backend;
    std::map<std::string, Value> values;
    bool dirty = false;
    bool lastSaveFailed = false;
};

}  // namespace Engine
