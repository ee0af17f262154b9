#pragma once
// Prefs: the player's persistent key-value store of integers, reals and texts. Every Set changes
// memory at once; saving writes the whole store through its backend, and only when something
// changed. The owner calls SaveWhenDue at the end of any frame that changed it, and Save when the
// app quits or is hidden.
//
// Damage is met key by key: a store that parses but holds values it cannot read loses only those
// values; one that does not parse, or is larger than a store can be, is moved aside whole. Either
// way the damaged text is kept as the newest of a few backups and one warning says what was lost.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace Engine {

// Where the store's text lives: a file on the desktop, browser storage on the web. Kept to whole
// texts so that any key-value storage can serve.
class PrefsBackend {
public:
    // A store's text is a few kilobytes; anything above this is damage, refused before it is read.
    static constexpr size_t MAX_STORE_BYTES = size_t(1) << 20;
    // Backups of damaged stores kept, <name>.corrupt.1 (the newest) to <name>.corrupt.3.
    static constexpr int BACKUP_COUNT = 3;

    struct ReadResult {
        enum class State { Missing, Read, Unreadable };
        State state = State::Missing;
        std::string text;    // the stored text when Read
        std::string reason;  // why it failed when Unreadable
    };
    struct WriteError {
        std::string detail;  // for the log: the step that failed and the system's words
        std::string reason;  // for the player, a few words ("disk full"); empty: "cannot write"
    };
    enum class Backup {
        Move,  // the store is unreadable: out of the way, so that the next save starts afresh
        Copy,  // the store was read in part: it stays until the next save replaces it
    };

    virtual ~PrefsBackend() = default;

    // Names the store in messages, e.g. "file /home/me/.local/share/siren-grid/prefs.json".
    virtual std::string Name() const = 0;
    // A store above MAX_STORE_BYTES is Unreadable, and is not read whole to find that out.
    virtual ReadResult Read() = 0;
    // Replaces the stored text as one step: after a crash either the old or the new text is there.
    // On failure returns false and says why in error; the old text is still there.
    virtual bool Write(const std::string& text, WriteError& error) = 0;
    // Keeps the store as the newest backup, the older ones moving down one place and the oldest
    // dropped; a backup is never overwritten. Returns the name of the new backup, or nullopt with
    // error set when it could not be kept.
    virtual std::optional<std::string> KeepAside(Backup how, std::string& error) = 0;
    // Why what this backend holds is gone when the app ends, in the player's words; empty when
    // it lasts. Only a stand-in for a store that could not be opened says anything here.
    virtual std::string NotKeptReason() const { return {}; }
};

// The store as a file, replaced by writing <file>.tmp, syncing it and renaming it over <file>.
class FilePrefsBackend : public PrefsBackend {
public:
    explicit FilePrefsBackend(std::filesystem::path file);

    std::string Name() const override;
    // Removes a temp file left by a write that was killed before its rename.
    ReadResult Read() override;
    // The player's reason follows errno: "disk full", "folder is read-only", "no data folder"
    // (the folder is gone), else "cannot write".
    bool Write(const std::string& text, WriteError& error) override;
    // The backups are <file>.corrupt.1 to <file>.corrupt.3.
    std::optional<std::string> KeepAside(Backup how, std::string& error) override;

    const std::filesystem::path& File() const { return file; }
    std::filesystem::path BackupFile(int number) const;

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
    // Stands in for a store that could not be opened: it holds this run's values, and the store
    // over it reports `reason` ("no data folder") as unsaved for the whole run.
    static std::unique_ptr<MemoryPrefsBackend> StandIn(std::string reason);

    std::string Name() const override { return "in memory"; }
    ReadResult Read() override;
    bool Write(const std::string& text, WriteError& error) override;
    std::optional<std::string> KeepAside(Backup how, std::string& error) override;
    std::string NotKeptReason() const override { return notKeptReason; }

    const std::optional<std::string>& Stored() const { return stored; }
    // The newest backup, if any.
    std::optional<std::string> KeptAside() const;
    // Newest first, at most BACKUP_COUNT.
    const std::vector<std::string>& Backups() const { return backups; }
    int WriteCount() const { return writeCount; }

private:
    std::optional<std::string> stored;
    std::vector<std::string> backups;
    std::string notKeptReason;
    int writeCount = 0;
};

class Prefs {
public:
    // An in-memory store.
    Prefs();
    // A store in the given file.
    explicit Prefs(const std::filesystem::path& file);
    // Loads at once. A missing store starts empty. A store that parses keeps every value it can
    // read; the others are dropped with one warning naming them, a copy of the file is kept as a
    // backup, and the store is marked changed so that the next save writes it clean. An
    // unreadable store is moved aside as a backup, a warning is logged and the store starts empty.
    explicit Prefs(std::unique_ptr<PrefsBackend> backend);

    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    // A key holds one value of one type; asking for it as another type gives the default.
    int32_t GetInt(const std::string& key, int32_t defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;

    // Setting a key replaces its value whatever its type was; setting the value it already has
    // does not mark the store dirty. Reals read back bit for bit (infinities too; any NaN reads
    // back as the quiet NaN): what a value means, and which values make sense, is the caller's.
    void SetInt(const std::string& key, int32_t value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);

    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    bool IsDirty() const { return dirty; }
    // Writes the store now if it changed since the last successful write; returns whether it
    // wrote. A failed write logs an error (once until a write succeeds again), keeps the store
    // dirty so a later save tries again, and never throws. Texts with invalid UTF-8 are saved
    // with U+FFFD in place of the bad bytes. A store too large to be read back is not written.
    bool Save();
    // The frame's save: as Save, but after a failed write the next try waits 1 s, then 2, 4, ...
    // up to 30 s between tries, so that a full disk is not hammered every frame. `now` is in
    // seconds on the owner's clock; a successful write, by either call, ends the wait.
    bool SaveWhenDue(double now);
    // Why the store is not kept, in a few words for the player ("disk full", "folder is
    // read-only", "no data folder", "cannot write"); empty while everything is saved or waits
    // only for the next save.
    const std::string& UnsavedReason() const;

    // The waits between tries after failed writes.
    static constexpr double FIRST_RETRY_SECONDS = 1.0;
    static constexpr double MAX_RETRY_SECONDS = 30.0;

private:
    using Value = std::variant<int32_t, float, std::string>;

    void Set(const std::string& key, Value value);
    void Load();
    void KeepBackup(PrefsBackend::Backup how, const std::string& problem, const std::string& outcome);

    std::unique_ptr<PrefsBackend> backend;
    std::map<std::string, Value> values;
    bool dirty = false;
    bool lastSaveFailed = false;
    std::string failedReason;   // of the last write, while it failed
    std::string notKeptReason;  // the backend's, for the whole run
    double retryAt = 0.0;       // on the SaveWhenDue clock, while lastSaveFailed
    double retryGap = FIRST_RETRY_SECONDS;  // the wait after the next failure
};

}  // namespace Engine
