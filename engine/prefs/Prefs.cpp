/*
 * Holds typed preferences in a map and carries them to and from a JSON text through a backend,
 * either a file or plain memory. Prefs loads when constructed; after that the setters only change
 * the map and mark it dirty, and Save or SaveWhenDue hands the text to the backend. When a stored
 * text cannot be read in full, loading tries to set it aside as a backup before a save can replace
 * it. A file is written under a temporary name, synced and then renamed over the store, so an
 * interrupted write leaves the old one in place. A failed save keeps the values and the dirty mark
 * for another try.
 */
#include "engine/prefs/Prefs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace Engine {
namespace {

using Json = nlohmann::json;
using Values = std::map<std::string, std::variant<int32_t, float, std::string>>;

// Parse accepts exactly this number, so raising it makes existing stores unreadable unless Parse
// also learns to take the older one.
const int FORMAT_VERSION = 1;
// The table a value sits in decides the type it is read as, not the look of the JSON value.
const char* const INTS = "ints";
const char* const REALS = "reals";
const char* const TEXTS = "texts";
// JSON has no NaN or infinities; these texts stand for them in the reals table.
const char* const NAN_TEXT = "NaN";
const char* const INFINITY_TEXT = "Infinity";
const char* const MINUS_INFINITY_TEXT = "-Infinity";

// Bytes that are not valid UTF-8 come out as the replacement character; the library's default
// would throw, and a warning about a damaged key must not fail on that key.
std::string Dump(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

Json RealToJson(float value) {
    if (std::isnan(value)) return NAN_TEXT;
    if (std::isinf(value)) return value > 0 ? INFINITY_TEXT : MINUS_INFINITY_TEXT;
    // The double holds the float exactly and is written with enough digits to read back to it.
    return static_cast<double>(value);
}

std::optional<float> RealFromJson(const Json& json) {
    if (json.is_number()) {
        const double value = json.get<double>();
        // 1e39 fits a double but not a float, and casting it would be undefined. The negated
        // comparison also refuses a NaN.
        if (!(std::fabs(value) <= FLT_MAX)) return std::nullopt;
        return static_cast<float>(value);
    }
    if (json.is_string()) {
        const std::string& text = json.get_ref<const std::string&>();
        if (text == NAN_TEXT) return std::numeric_limits<float>::quiet_NaN();
        if (text == INFINITY_TEXT) return std::numeric_limits<float>::infinity();
        if (text == MINUS_INFINITY_TEXT) return -std::numeric_limits<float>::infinity();
    }
    // Any other text or JSON type is refused, and Parse then lists the key as dropped.
    return std::nullopt;
}

std::optional<int32_t> IntFromJson(const Json& json) {
    // The parser holds non-negative integers as unsigned and negative ones as signed. The unsigned
    // test comes first because is_number_integer is true for both. 2147483648 is one too large and
    // refused, and so is 3.0, which is held as a real.
    if (json.is_number_unsigned()) {
        const uint64_t value = json.get<uint64_t>();
        if (value <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return static_cast<int32_t>(value);
    } else if (json.is_number_integer()) {
        const int64_t value = json.get<int64_t>();
        if (value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max())
            return static_cast<int32_t>(value);
    }
    return std::nullopt;
}

std::string Serialize(const Values& values) {
    // The three tables are written even when empty. Objects keep their keys sorted, so equal
    // values give equal text.
    Json root = {{"version", FORMAT_VERSION}, {INTS, Json::object()}, {REALS, Json::object()}, {TEXTS, Json::object()}};
    for (const auto& [key, value] : values) {
        if (const auto* number = std::get_if<int32_t>(&value)) root[INTS][key] = *number;
        else if (const auto* real = std::get_if<float>(&value)) root[REALS][key] = RealToJson(*real);
        else root[TEXTS][key] = std::get<std::string>(value);
    }
    // Replacing invalid UTF-8 keeps one bad text from stopping the whole save with an exception.
    return root.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

// The store is two levels deep; a much deeper text is damage, and messages that quote a value
// would recurse through every level of it.
const int MAX_DEPTH = 64;
// Thrown from the parser's callback to abandon the text. It does not derive from the library's
// exceptions, so Parse can tell it from a syntax error.
struct TooDeep {};
// A warning names this many dropped values at most, and counts the rest; a long key is cut.
const size_t MAX_NAMED_DROPS = 8;
// Counted in bytes, not characters.
const size_t MAX_QUOTED_KEY = 40;

std::string QuoteKey(const std::string& key) {
    if (key.size() <= MAX_QUOTED_KEY) return Dump(key);
    // The cut can split a multi-byte character; Dump replaces the torn bytes instead of throwing.
    return Dump(key.substr(0, MAX_QUOTED_KEY)) + "...";
}

// The values are usable even when something was dropped; Load takes them and backs up the text.
struct Parsed {
    Values values;
    std::vector<std::string> dropped;  // what could not be read, one phrase each
};

// Returns nullopt with the reason when the text is not a store at all; otherwise every value that
// reads as its table's type, and a phrase for each one that does not.
std::optional<Parsed> Parse(const std::string& text, std::string& reason) {
    Json root;
    try {
        // The callback runs during parsing, so a deep text is given up before the whole tree is
        // built. Returning true keeps every element.
        root = Json::parse(text, [](int depth, Json::parse_event_t, Json&) {
            if (depth > MAX_DEPTH) throw TooDeep{};
            return true;
        });
    } catch (const TooDeep&) {
        reason = "nests deeper than " + std::to_string(MAX_DEPTH) + " levels";
        return std::nullopt;
    } catch (const Json::parse_error& error) {
        reason = "not JSON: error at byte " + std::to_string(error.byte);
        return std::nullopt;
    } catch (const Json::exception& error) {
        // A number beyond the range of a double ("1e999") is valid syntax the parser cannot hold.
        reason = std::string("not JSON: ") + error.what();
        return std::nullopt;
    }
    if (!root.is_object()) {
        reason = "not a JSON object";
        return std::nullopt;
    }
    const auto version = root.find("version");
    if (version == root.end()) {
        reason = "no format version";
        return std::nullopt;
    }
    // The comparison is by JSON value, so the text "1" does not match the number 1.
    if (*version != FORMAT_VERSION) {
        reason = "unknown format version " + Dump(*version);
        return std::nullopt;
    }

    // From here on the text counts as a store: damage drops single values or tables, and a result
    // is returned in each case.
    Parsed parsed;
    // A key in two tables has no one type to read it as.
    std::map<std::string, int> tablesOfKey;
    // The keys of all tables are counted before any is read, so that no copy of a repeated key
    // gets in first.
    for (const char* name : {INTS, REALS, TEXTS}) {
        const auto table = root.find(name);
        if (table != root.end() && table->is_object())
            for (auto entry = table->begin(); entry != table->end(); ++entry) ++tablesOfKey[entry.key()];
    }
    // A key held in both ints and reals is reported once here, and readTable then skips both
    // copies.
    for (const auto& [key, count] : tablesOfKey)
        if (count > 1) parsed.dropped.push_back(QuoteKey(key) + " (in more than one table)");

    // read turns a value into the table's type, or gives nullopt.
    auto readTable = [&](const char* name, const char* typeName, auto read) {
        const auto table = root.find(name);
        // A missing table reads as an empty one and is not reported.
        if (table == root.end()) return;
        if (!table->is_object()) {
            parsed.dropped.push_back(std::string("the table \"") + name + "\" (not an object)");
            return;
        }
        for (auto entry = table->begin(); entry != table->end(); ++entry) {
            if (tablesOfKey[entry.key()] > 1) continue;
            // The type inside the optional picks the variant's alternative, which the getters
            // later have to match exactly.
            if (const auto value = read(entry.value())) parsed.values.emplace(entry.key(), *value);
            else parsed.dropped.push_back(QuoteKey(entry.key()) + " (not " + typeName + ")");
        }
    };
    readTable(INTS, "a 32-bit integer", IntFromJson);
    readTable(REALS, "a real", RealFromJson);
    readTable(TEXTS, "a text", [](const Json& json) {
        return json.is_string() ? std::optional<std::string>(json.get<std::string>()) : std::nullopt;
    });
    return parsed;
}

// Ten dropped values give the first eight, separated by commas, and then " and 2 more".
std::string ListDropped(const std::vector<std::string>& dropped) {
    std::string list;
    for (size_t i = 0; i < dropped.size() && i < MAX_NAMED_DROPS; ++i) list += (i ? ", " : "") + dropped[i];
    if (dropped.size() > MAX_NAMED_DROPS) list += " and " + std::to_string(dropped.size() - MAX_NAMED_DROPS) + " more";
    return list;
}

std::string TooLarge(uint64_t bytes) {
    // Shifting by 20 bits divides by 1048576, so the limit is shown in whole MB, rounded down.
    return std::to_string(bytes) + " bytes, more than the " + std::to_string(PrefsBackend::MAX_STORE_BYTES >> 20) +
           " MB a store may have";
}

// One hook serves the whole process, so it applies to all file backends at once.
FilePrefsBackend::FaultHook& FaultHookSlot() {
    static FilePrefsBackend::FaultHook hook;
    return hook;
}

// Runs one step of a write unless the test hook fails it first; on failure errno says why.
template <typename F>
bool RunStep(FilePrefsBackend::WriteStep step, F&& call) {
    // The hook returns 0 to let the step run, or the errno value the step should appear to fail
    // with.
    if (const auto& hook = FaultHookSlot())
        if (const int fault = hook(step)) {
            errno = fault;
            return false;
        }
    // A call that returns false must leave its cause in errno, because Fail builds both messages
    // from it.
    return call();
}

std::string SystemError(const std::string& what) { return what + ": " + std::strerror(errno); }

// The player's few words for a failed write, from errno.
std::string PlayerReason(int error) {
    switch (error) {
        case ENOSPC:
        case EDQUOT:
            return "disk full";
        case EROFS:
        case EACCES:
        case EPERM:
            return "folder is read-only";
        case ENOENT:
        case ENOTDIR:
            return "no data folder";
        // Codes without a case of their own share these general words; the detail for the log
        // still names the exact error.
        default:
            return "cannot write";
    }
}

// Must run before another system call can change errno. It returns false so that a caller can
// write "step || Fail(...)" and get the step's outcome.
bool Fail(PrefsBackend::WriteError& error, const std::string& what) {
    error.reason = PlayerReason(errno);
    error.detail = SystemError(what);
    return false;
}

bool WriteAll(int fd, const std::string& text) {
    size_t written = 0;
    while (written < text.size()) {
        // One call may take only part of the text, so the loop goes on from what was written. A
        // signal that interrupts it before any byte is taken is not a failure. An empty text
        // succeeds without a call.
        const ssize_t count = ::write(fd, text.data() + written, text.size() - written);
        if (count < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        written += static_cast<size_t>(count);
    }
    return true;
}

// Makes the rename itself survive a power cut. Best effort: the new text is already in place,
// and some file systems cannot sync a folder.
void SyncFolder(const std::filesystem::path& folder) {
    // A bare file name has an empty parent path, which stands for the current folder.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::filesystem::path WithSuffix(const std::filesystem::path& file, const char* suffix) {
    std::filesystem::path result = file;
    // += appends to the name itself, where /= would start a new path element: "a/prefs" becomes
    // "a/prefs.tmp". The result stays in the same folder, which the rename in Write needs, since
    // it cannot cross file systems.
    result += suffix;
    return result;
}

}  // namespace

FilePrefsBackend::FilePrefsBackend(std::filesystem::path file) : file(std::move(file)) {}

std::string FilePrefsBackend::Name() const { return "file " + file.string(); }

// Replaces the hook for every file backend; an empty one lets all steps run again.
void FilePrefsBackend::SetFaultHook(FaultHook hook) { FaultHookSlot() = std::move(hook); }

// Number 1 is the newest backup and BACKUP_COUNT the oldest: a store "prefs" has "prefs.corrupt.1"
// first.
std::filesystem::path FilePrefsBackend::BackupFile(int number) const {
    return WithSuffix(file, (".corrupt." + std::to_string(number)).c_str());
}

PrefsBackend::ReadResult FilePrefsBackend::Read() {
    std::error_code ignored;
    // A temporary file still here is left from a write that never reached its rename, so it is not
    // the store. Failing to remove it does no harm to the read, and Write truncates it anyway.
    std::filesystem::remove(WithSuffix(file, ".tmp"), ignored);

    ReadResult result;
    auto unreadable = [&result](std::string reason) {
        result.state = ReadResult::State::Unreadable;
        result.reason = std::move(reason);
        return result;
    };
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A file that does not exist is an ordinary first start, and the result goes back in its
        // initial state. Other errors, such as denied access, count as unreadable.
        if (errno != ENOENT) return unreadable(std::strerror(errno));
        return result;
    }
    struct stat info {};
    // Refuses an oversized file before any of it is read into memory.
    if (::fstat(fd, &info) == 0 && static_cast<uint64_t>(info.st_size) > MAX_STORE_BYTES) {
        ::close(fd);
        return unreadable(TooLarge(static_cast<uint64_t>(info.st_size)));
    }
    // The size is checked again as the text comes in: a file may grow, or not know its size.
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count == 0) break;
        if (count < 0) {
            if (errno == EINTR) continue;
            // The message is taken before the close, which may change errno.
            const std::string reason = std::strerror(errno);
            ::close(fd);
            return unreadable(reason);
        }
        result.text.append(buffer, static_cast<size_t>(count));
        // A text of exactly the limit passes. A file that grows is refused at most one buffer,
        // 4096 bytes, past it.
        if (result.text.size() > MAX_STORE_BYTES) {
            ::close(fd);
            return unreadable(TooLarge(result.text.size()));
        }
    }
    ::close(fd);
    // Set only once the end of the file was reached, so a partial text is not taken for a store.
    result.state = ReadResult::State::Read;
    return result;
}

// The store itself is touched only by the rename, which swaps in the finished text in one step.
// The sync has to come before it: otherwise a power cut could leave the store's name on a file
// whose contents never reached the disk.
bool FilePrefsBackend::Write(const std::string& text, WriteError& error) {
    const std::filesystem::path temp = WithSuffix(file, ".tmp");
    int fd = -1;
    if (!RunStep(WriteStep::Create, [&] {
            // O_TRUNC clears what an earlier interrupted write may have left under this name.
            fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            return fd >= 0;
        }))
        return Fail(error, "cannot create " + temp.string());

    // After a failed step ok stays false and the later ones are skipped, so the error tells of the
    // first failure. The close below still runs, so the descriptor does not leak.
    bool ok = RunStep(WriteStep::Write, [&] { return WriteAll(fd, text); }) ||
              Fail(error, "cannot write " + temp.string());
    ok = ok && (RunStep(WriteStep::Sync, [&] { return ::fsync(fd) == 0; }) ||
                Fail(error, "cannot sync " + temp.string()));
    const bool closed = ::close(fd) == 0;
    // Some file systems report a write error only at the close. It is recorded only when nothing
    // failed before, so that it does not replace the first error.
    if (ok && !closed) ok = Fail(error, "cannot close " + temp.string());
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }

    if (!RunStep(WriteStep::Rename, [&] { return ::rename(temp.c_str(), file.c_str()) == 0; })) {
        // The error is recorded before the unlink, which may change errno.
        Fail(error, "cannot rename " + temp.string() + " to " + file.string());
        ::unlink(temp.c_str());
        return false;
    }
    // The hook's answer is ignored here: the new store is in place and the write can no longer
    // fail.
    if (const auto& hook = FaultHookSlot()) hook(WriteStep::Done);
    SyncFolder(file.parent_path());
    return true;
}

// The backups move one number up, oldest first, so that no move lands on a backup still there;
// a move that fails stops the whole keep before it could overwrite anything.
std::optional<std::string> FilePrefsBackend::KeepAside(Backup how, std::string& error) {
    // With a count of 3, backup 3 is removed, 2 becomes 3, 1 becomes 2, and the store then becomes
    // 1. ENOENT only means that a number is not in use yet, so the shift passes over it.
    const std::filesystem::path oldest = BackupFile(BACKUP_COUNT);
    if (::unlink(oldest.c_str()) != 0 && errno != ENOENT) {
        error = SystemError("cannot remove " + oldest.string());
        return std::nullopt;
    }
    for (int number = BACKUP_COUNT - 1; number >= 1; --number) {
        const std::filesystem::path from = BackupFile(number);
        const std::filesystem::path to = BackupFile(number + 1);
        if (::rename(from.c_str(), to.c_str()) != 0 && errno != ENOENT) {
            error = SystemError("cannot rename " + from.string() + " to " + to.string());
            return std::nullopt;
        }
    }
    const std::filesystem::path backup = BackupFile(1);
    // Moving leaves no store behind, for a text that gave nothing. Copying leaves it in place
    // until the next save, for one that was read in part.
    if (how == Backup::Move) {
        if (::rename(file.c_str(), backup.c_str()) != 0) {
            error = SystemError("cannot rename it to " + backup.string());
            return std::nullopt;
        }
    } else {
        std::error_code copyError;
        // Without options copy_file refuses an existing target, which is why number 1 has to be
        // free by now.
        std::filesystem::copy_file(file, backup, copyError);
        if (copyError) {
            error = "cannot copy it to " + backup.string() + ": " + copyError.message();
            // Removes what a failed copy may have left, so that it does not pass for a backup. The
            // message is already built, so reusing copyError loses nothing.
            std::filesystem::remove(backup, copyError);
            return std::nullopt;
        }
    }
    SyncFolder(file.parent_path());
    return backup.string();
}

std::unique_ptr<MemoryPrefsBackend> MemoryPrefsBackend::StandIn(std::string reason) {
    auto backend = std::make_unique<MemoryPrefsBackend>();
    // Set before the backend is handed out, because Prefs asks for NotKeptReason in its
    // constructor.
    backend->notKeptReason = std::move(reason);
    return backend;
}

PrefsBackend::ReadResult MemoryPrefsBackend::Read() {
    ReadResult result;
    if (!stored) return result;
    // The same limit as for a file, so an oversized text is refused here too.
    if (stored->size() > MAX_STORE_BYTES) {
        result.state = ReadResult::State::Unreadable;
        result.reason = TooLarge(stored->size());
        return result;
    }
    result.state = ReadResult::State::Read;
    result.text = *stored;
    return result;
}

// Cannot report a failure, so the error argument stays untouched; writeCount goes up even when the
// text is unchanged.
bool MemoryPrefsBackend::Write(const std::string& text, WriteError&) {
    stored = text;
    ++writeCount;
    return true;
}

std::optional<std::string> MemoryPrefsBackend::KeepAside(Backup how, std::string& error) {
    if (!stored) {
        error = "nothing is stored";
        return std::nullopt;
    }
    // The newest goes to the front, where KeptAside looks, and the oldest drops off the end once
    // there are more than BACKUP_COUNT.
    backups.insert(backups.begin(), *stored);
    if (backups.size() > static_cast<size_t>(BACKUP_COUNT)) backups.pop_back();
    // Moving empties the store, as the rename does for a file.
    if (how == Backup::Move) stored.reset();
    return "the in-memory backup";
}

std::optional<std::string> MemoryPrefsBackend::KeptAside() const {
    if (backups.empty()) return std::nullopt;
    return backups.front();
}

Prefs::Prefs() : Prefs(std::make_unique<MemoryPrefsBackend>()) {}

Prefs::Prefs(const std::filesystem::path& file) : Prefs(std::make_unique<FilePrefsBackend>(file)) {}

// The parameter has been moved from by the time the reason is read, hence this->backend. Members
// are initialised in the order of their declaration, so backend has to be declared before
// notKeptReason.
Prefs::Prefs(std::unique_ptr<PrefsBackend> backend)
    : backend(std::move(backend)), notKeptReason(this->backend->NotKeptReason()) {
    Load();
}

// No store leaves the map empty, and a text read in full fills it. One read in part fills it with
// the rest and is copied aside, and one that gives nothing is moved aside.
void Prefs::Load() {
    PrefsBackend::ReadResult read = backend->Read();
    std::string reason;
    switch (read.state) {
        case PrefsBackend::ReadResult::State::Missing:
            return;
        case PrefsBackend::ReadResult::State::Read:
            if (auto parsed = Parse(read.text, reason)) {
                values = std::move(parsed->values);
                if (parsed->dropped.empty()) return;
                // The damaged text stays as a backup, and the first save writes what was read.
                dirty = true;
                KeepBackup(PrefsBackend::Backup::Copy,
                           "Preferences " + backend->Name() + " holds values it cannot read: dropped " +
                               ListDropped(parsed->dropped),
                           "read the rest");
                return;
            }
            // Parse has set the reason, so this joins the unreadable case below the switch.
            break;
        case PrefsBackend::ReadResult::State::Unreadable:
            reason = read.reason;
            break;
    }
    // The map stays empty and dirty is not set here, so the defaults are not written until
    // something changes.
    KeepBackup(PrefsBackend::Backup::Move, "Preferences " + backend->Name() + " is unreadable (" + reason + ")",
               "started from defaults");
}

// Failing to keep a backup is only a warning: loading goes on, and the text it names can then be
// lost to the next save.
void Prefs::KeepBackup(PrefsBackend::Backup how, const std::string& problem, const std::string& outcome) {
    std::string error;
    if (const auto backup = backend->KeepAside(how, error))
        Log::Warning(problem + "; kept it as " + *backup + " and " + outcome);
    else
        Log::Warning(problem + " and could not keep it (" + error + "); " + outcome + ", and the next save replaces it");
}

// A key of another type counts as missing and is not converted: after SetFloat("x", 3),
// GetInt("x", 7) gives 7. The other two getters work the same way.
int32_t Prefs::GetInt(const std::string& key, int32_t defaultValue) const {
    const auto found = values.find(key);
    if (found == values.end()) return defaultValue;
    const auto* value = std::get_if<int32_t>(&found->second);
    return value ? *value : defaultValue;
}

float Prefs::GetFloat(const std::string& key, float defaultValue) const {
    const auto found = values.find(key);
    if (found == values.end()) return defaultValue;
    const auto* value = std::get_if<float>(&found->second);
    return value ? *value : defaultValue;
}

std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) const {
    const auto found = values.find(key);
    if (found == values.end()) return defaultValue;
    const auto* value = std::get_if<std::string>(&found->second);
    return value ? *value : defaultValue;
}

void Prefs::SetInt(const std::string& key, int32_t value) { Set(key, value); }
void Prefs::SetFloat(const std::string& key, float value) { Set(key, value); }
void Prefs::SetString(const std::string& key, const std::string& value) { Set(key, value); }

// Storing an equal value of the same type leaves the store clean, so repeating a setting causes no
// save. A value of another type replaces the old one together with its type.
void Prefs::Set(const std::string& key, Value value) {
    const auto found = values.find(key);
    if (found != values.end() && found->second.index() == value.index()) {
        // Reals compare by their bits, so that -0 replaces 0 and a NaN does not dirty the store.
        const auto* oldReal = std::get_if<float>(&found->second);
        const auto* newReal = std::get_if<float>(&value);
        // Both hold the same alternative here, so newReal is not null when oldReal is set.
        const bool same = oldReal ? std::memcmp(oldReal, newReal, sizeof(float)) == 0 : found->second == value;
        if (same) return;
    }
    values[key] = std::move(value);
    dirty = true;
}

bool Prefs::HasKey(const std::string& key) const { return values.count(key) != 0; }

void Prefs::DeleteKey(const std::string& key) {
    // Removing an absent key changes nothing and does not ask for a save.
    if (values.erase(key) != 0) dirty = true;
}

void Prefs::DeleteAll() {
    if (values.empty()) return;
    values.clear();
    dirty = true;
}

// Returns false both when there is nothing to save and when saving fails; only a failure makes
// UnsavedReason give a failure text.
bool Prefs::Save() {
    if (!dirty) return false;
    PrefsBackend::WriteError error;
    bool written = false;
    // An exception while building or writing the text becomes a failed save, with the values kept,
    // instead of reaching the caller.
    try {
        const std::string text = Serialize(values);
        // Writing a store that the next load refuses would lose all of it instead of this change.
        if (text.size() > PrefsBackend::MAX_STORE_BYTES)
            error.detail = "the store is " + TooLarge(text.size());
        else
            written = backend->Write(text, error);
    } catch (const std::exception& exception) {
        error.detail = exception.what();
    }
    if (written) {
        dirty = false;
        lastSaveFailed = false;
        failedReason.clear();
        // The next failure starts again from the shortest wait.
        retryGap = FIRST_RETRY_SECONDS;
        return true;
    }
    // Only the first of a run of failures is logged, so that retries do not fill the log.
    if (!lastSaveFailed)
        Log::Error("Could not save preferences " + backend->Name() + " (" + error.detail +
                   "); the changes are kept in memory for the next save");
    lastSaveFailed = true;
    // The reason is empty when the text was too large or an exception ended the try, as only the
    // backend fills it in.
    failedReason = error.reason.empty() ? "cannot write" : error.reason;
    return false;
}

// Meant to be called often: it saves changes at once while saving works, and after a failure waits
// until retryAt. Calling Save directly ignores that wait.
bool Prefs::SaveWhenDue(double now) {
    // Frame times summed on the owner's clock land a hair off whole seconds; a try due within
    // that is due.
    const double slack = 1e-6;
    if (!dirty || (lastSaveFailed && now < retryAt - slack)) return false;
    if (Save()) return true;
    retryAt = now + retryGap;
    // The wait doubles up to the limit: a first gap of 2 and a limit of 10 would give waits of 2,
    // 4, 8, 10 and 10 seconds.
    retryGap = std::min(retryGap * 2.0, MAX_RETRY_SECONDS);
    return false;
}

// A failed save takes precedence over the backend's own reason, which shows again after a save
// succeeds. The reference is to a member, so its text can change with the next save.
const std::string& Prefs::UnsavedReason() const { return lastSaveFailed ? failedReason : notKeptReason; }

}  // namespace Engine
