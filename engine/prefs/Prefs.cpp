#include "engine/prefs/Prefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"

namespace Engine {
namespace {

using Json = nlohmann::json;
using Values = std::map<std::string, std::variant<int32_t, float, std::string>>;

const int FORMAT_VERSION = 1;
const char* const INTS = "ints";
const char* const REALS = "reals";
const char* const TEXTS = "texts";
// JSON has no NaN or infinities; these texts stand for them in the reals table.
const char* const NAN_TEXT = "NaN";
const char* const INFINITY_TEXT = "Infinity";
const char* const MINUS_INFINITY_TEXT = "-Infinity";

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
        if (!(std::fabs(value) <= FLT_MAX)) return std::nullopt;
        return static_cast<float>(value);
    }
    if (json.is_string()) {
        const std::string& text = json.get_ref<const std::string&>();
        if (text == NAN_TEXT) return std::numeric_limits<float>::quiet_NaN();
        if (text == INFINITY_TEXT) return std::numeric_limits<float>::infinity();
        if (text == MINUS_INFINITY_TEXT) return -std::numeric_limits<float>::infinity();
    }
    return std::nullopt;
}

std::optional<int32_t> IntFromJson(const Json& json) {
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
    Json root = {{"version", FORMAT_VERSION}, {INTS, Json::object()}, {REALS, Json::object()}, {TEXTS, Json::object()}};
    for (const auto& [key, value] : values) {
        if (const auto* number = std::get_if<int32_t>(&value)) root[INTS][key] = *number;
        else if (const auto* real = std::get_if<float>(&value)) root[REALS][key] = RealToJson(*real);
        else root[TEXTS][key] = std::get<std::string>(value);
    }
    return root.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

// The store is two levels deep; a much deeper text is damage, and messages that quote a value
// would recurse through every level of it.
const int MAX_DEPTH = 64;
struct TooDeep {};

std::optional<Values> Parse(const std::string& text, std::string& reason) {
    Json root;
    try {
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
    if (*version != FORMAT_VERSION) {
        reason = "unknown format version " + Dump(*version);
        return std::nullopt;
    }

    Values values;
    // Returns whether the table (if present) is well formed; read turns a value into the table's type.
    auto readTable = [&](const char* name, const char* typeName, auto read) {
        const auto table = root.find(name);
        if (table == root.end()) return true;
        if (!table->is_object()) {
            reason = std::string("\"") + name + "\" is not an object";
            return false;
        }
        for (auto entry = table->begin(); entry != table->end(); ++entry) {
            const auto value = read(entry.value());
            if (!value) {
                reason = "the value of " + Dump(entry.key()) + " in \"" + name + "\" is not " + typeName;
                return false;
            }
            if (!values.emplace(entry.key(), *value).second) {
                reason = Dump(entry.key()) + " is in more than one table";
                return false;
            }
        }
        return true;
    };
    const bool wellFormed =
        readTable(INTS, "a 32-bit integer", IntFromJson) && readTable(REALS, "a real", RealFromJson) &&
        readTable(TEXTS, "a text", [](const Json& json) {
            return json.is_string() ? std::optional<std::string>(json.get<std::string>()) : std::nullopt;
        });
    if (!wellFormed) return std::nullopt;
    return values;
}

FilePrefsBackend::FaultHook& FaultHookSlot() {
    static FilePrefsBackend::FaultHook hook;
    return hook;
}

// Runs one step of a write unless the test hook fails it first; on failure errno says why.
template <typename F>
bool RunStep(FilePrefsBackend::WriteStep step, F&& call) {
    if (const auto& hook = FaultHookSlot())
        if (const int fault = hook(step)) {
            errno = fault;
            return false;
        }
    return call();
}

bool Fail(std::string& error, const std::string& what) {
    error = what + ": " + std::strerror(errno);
    return false;
}

bool WriteAll(int fd, const std::string& text) {
    size_t written = 0;
    while (written < text.size()) {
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
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::filesystem::path WithSuffix(const std::filesystem::path& file, const char* suffix) {
    std::filesystem::path result = file;
    result += suffix;
    return result;
}

}  // namespace

FilePrefsBackend::FilePrefsBackend(std::filesystem::path file) : file(std::move(file)) {}

std::string FilePrefsBackend::Name() const { return "file " + file.string(); }

void FilePrefsBackend::SetFaultHook(FaultHook hook) { FaultHookSlot() = std::move(hook); }

PrefsBackend::ReadResult FilePrefsBackend::Read() {
    std::error_code ignored;
    std::filesystem::remove(WithSuffix(file, ".tmp"), ignored);

    ReadResult result;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) {
            result.state = ReadResult::State::Unreadable;
            result.reason = std::strerror(errno);
        }
        return result;
    }
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count == 0) break;
        if (count < 0) {
            if (errno == EINTR) continue;
            result.state = ReadResult::State::Unreadable;
            result.reason = std::strerror(errno);
            ::close(fd);
            return result;
        }
        result.text.append(buffer, static_cast<size_t>(count));
    }
    ::close(fd);
    result.state = ReadResult::State::Read;
    return result;
}

bool FilePrefsBackend::Write(const std::string& text, std::string& error) {
    const std::filesystem::path temp = WithSuffix(file, ".tmp");
    int fd = -1;
    if (!RunStep(WriteStep::Create, [&] {
            fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            return fd >= 0;
        }))
        return Fail(error, "cannot create " + temp.string());

    bool ok = RunStep(WriteStep::Write, [&] { return WriteAll(fd, text); }) ||
              Fail(error, "cannot write " + temp.string());
    ok = ok && (RunStep(WriteStep::Sync, [&] { return ::fsync(fd) == 0; }) ||
                Fail(error, "cannot sync " + temp.string()));
    const bool closed = ::close(fd) == 0;
    if (ok && !closed) ok = Fail(error, "cannot close " + temp.string());
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }

    if (!RunStep(WriteStep::Rename, [&] { return ::rename(temp.c_str(), file.c_str()) == 0; })) {
        Fail(error, "cannot rename " + temp.string() + " to " + file.string());
        ::unlink(temp.c_str());
        return false;
    }
    if (const auto& hook = FaultHookSlot()) hook(WriteStep::Done);
    SyncFolder(file.parent_path());
    return true;
}

std::optional<std::string> FilePrefsBackend::KeepAside(std::string& error) {
    const std::filesystem::path backup = WithSuffix(file, ".corrupt");
    if (::rename(file.c_str(), backup.c_str()) != 0) {
        Fail(error, "cannot rename it to " + backup.string());
        return std::nullopt;
    }
    SyncFolder(file.parent_path());
    return backup.string();
}

PrefsBackend::ReadResult MemoryPrefsBackend::Read() {
    ReadResult result;
    if (stored) {
        result.state = ReadResult::State::Read;
        result.text = *stored;
    }
    return result;
}

bool MemoryPrefsBackend::Write(const std::string& text, std::string& error) {
    stored = text;
    ++writeCount;
    return true;
}

std::optional<std::string> MemoryPrefsBackend::KeepAside(std::string& error) {
    keptAside = std::move(stored);
    stored.reset();
    return "the in-memory backup";
}

Prefs::Prefs() : Prefs(std::make_unique<MemoryPrefsBackend>()) {}

Prefs::Prefs(const std::filesystem::path& file) : Prefs(std::make_unique<FilePrefsBackend>(file)) {}

Prefs::Prefs(std::unique_ptr<PrefsBackend> backend) : backend(std::move(backend)) { Load(); }

void Prefs::Load() {
    PrefsBackend::ReadResult read = backend->Read();
    std::string reason;
    switch (read.state) {
        case PrefsBackend::ReadResult::State::Missing:
            return;
        case PrefsBackend::ReadResult::State::Read:
            if (auto parsed = Parse(read.text, reason)) {
                values = std::move(*parsed);
                return;
            }
            break;
        case PrefsBackend::ReadResult::State::Unreadable:
            reason = read.reason;
            break;
    }

    const std::string problem = "Preferences " + backend->Name() + " is unreadable (" + reason + ")";
    std::string error;
    if (const auto backup = backend->KeepAside(error))
        Log::Warning(problem + "; kept it as " + *backup + " and started from defaults");
    else
        Log::Warning(problem + " and could not be kept (" + error + "); started from defaults, and the next save replaces it");
}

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

void Prefs::Set(const std::string& key, Value value) {
    const auto found = values.find(key);
    if (found != values.end() && found->second.index() == value.index()) {
        // Reals compare by their bits, so that -0 replaces 0 and a NaN does not dirty the store.
        const auto* oldReal = std::get_if<float>(&found->second);
        const auto* newReal = std::get_if<float>(&value);
        const bool same = oldReal ? std::memcmp(oldReal, newReal, sizeof(float)) == 0 : found->second == value;
        if (same) return;
    }
    values[key] = std::move(value);
    dirty = true;
}

bool Prefs::HasKey(const std::string& key) const { return values.count(key) != 0; }

void Prefs::DeleteKey(const std::string& key) {
    if (values.erase(key) != 0) dirty = true;
}

void Prefs::DeleteAll() {
    if (values.empty()) return;
    values.clear();
    dirty = true;
}

bool Prefs::Save() {
    if (!dirty) return false;
    std::string error;
    bool written = false;
    try {
        written = backend->Write(Serialize(values), error);
    } catch (const std::exception& exception) {
        error = exception.what();
    }
    if (written) {
        dirty = false;
        lastSaveFailed = false;
        return true;
    }
    if (!lastSaveFailed)
        Log::Error("Could not save preferences " + backend->Name() + " (" + error + "); the changes are kept in memory for the next save");
    lastSaveFailed = true;
    return false;
}

}  // namespace Engine
