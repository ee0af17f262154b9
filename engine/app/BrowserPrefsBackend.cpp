#include "engine/app/BrowserPrefsBackend.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <vector>

namespace {

// Storage can be missing or throw (storage off, quota full); each helper reports that as a
// negative result instead of letting the page see an exception.

// The stored text's UTF-8 length, -1 when the key is not there, -2 when storage cannot be read.
EM_JS(int, SgStorageLength, (const char* key), {
    try {
        var text = window.localStorage.getItem(UTF8ToString(key));
        return text === null ? -1 : lengthBytesUTF8(text);
    } catch (error) {
        return -2;
    }
});

// Copies the stored text into `buffer` (size bytes, with room for the terminator).
EM_JS(int, SgStorageCopy, (const char* key, char* buffer, int size), {
    try {
        var text = window.localStorage.getItem(UTF8ToString(key));
        if (text === null) return 0;
        stringToUTF8(text, buffer, size);
        return 1;
    } catch (error) {
        return 0;
    }
});

// 1 when written, 2 when storage is full, 0 when it is off or refuses for another reason.
EM_JS(int, SgStorageWrite, (const char* key, const char* text), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
        return 1;
    } catch (error) {
        return error && error.name === "QuotaExceededError" ? 2 : 0;
    }
});

// Keeps the text under `key` as <key>.corrupt.1, moving each older backup one number up and
// dropping the last, oldest first so that no backup is overwritten. Moves the text when `move`,
// else copies it. 1 when done, 0 when storage refused (what was moved by then stays moved).
EM_JS(int, SgStorageKeepAside, (const char* key, int count, int move), {
    try {
        var storage = window.localStorage;
        var name = UTF8ToString(key);
        storage.removeItem(name + ".corrupt." + count);
        for (var number = count - 1; number >= 1; --number) {
            var older = storage.getItem(name + ".corrupt." + number);
            if (older === null) continue;
            storage.setItem(name + ".corrupt." + (number + 1), older);
            storage.removeItem(name + ".corrupt." + number);
        }
        var text = storage.getItem(name);
        if (text === null) return 1;
        storage.setItem(name + ".corrupt.1", text);
        if (move) storage.removeItem(name);
        return 1;
    } catch (error) {
        return 0;
    }
});

}  // namespace

namespace Engine {

BrowserPrefsBackend::BrowserPrefsBackend(std::string key) : key(std::move(key)) {}

std::string BrowserPrefsBackend::Name() const { return "browser storage " + key; }

PrefsBackend::ReadResult BrowserPrefsBackend::Read() {
    ReadResult result;
    const int length = SgStorageLength(key.c_str());
    if (length == -1) return result;
    if (length < 0) {
        result.state = ReadResult::State::Unreadable;
        result.reason = "browser storage is not available";
        return result;
    }
    if (size_t(length) > MAX_STORE_BYTES) {
        result.state = ReadResult::State::Unreadable;
        result.reason = std::to_string(length) + " bytes, more than a store may have";
        return result;
    }
    std::vector<char> buffer(size_t(length) + 1, '\0');
    if (!SgStorageCopy(key.c_str(), buffer.data(), int(buffer.size()))) {
        result.state = ReadResult::State::Unreadable;
        result.reason = "browser storage could not be read";
        return result;
    }
    result.state = ReadResult::State::Read;
    result.text.assign(buffer.data(), size_t(length));
    return result;
}

bool BrowserPrefsBackend::Write(const std::string& text, WriteError& error) {
    switch (SgStorageWrite(key.c_str(), text.c_str())) {
        case 1:
            return true;
        case 2:
            error.detail = "browser storage is full";
            error.reason = "browser storage full";
            return false;
        default:
            error.detail = "browser storage refused the write (storage off or blocked)";
            error.reason = "browser storage off";
            return false;
    }
}

std::optional<std::string> BrowserPrefsBackend::KeepAside(Backup how, std::string& error) {
    if (SgStorageKeepAside(key.c_str(), BACKUP_COUNT, how == Backup::Move ? 1 : 0))
        return "browser storage " + key + ".corrupt.1";
    error = "browser storage refused to keep the old store";
    return std::nullopt;
}

}  // namespace Engine
#endif
