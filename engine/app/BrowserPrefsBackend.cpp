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

EM_JS(int, SgStorageWrite, (const char* key, const char* text), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
        return 1;
    } catch (error) {
        return 0;
    }
});

EM_JS(int, SgStorageMove, (const char* from, const char* to), {
    try {
        var storage = window.localStorage;
        var text = storage.getItem(UTF8ToString(from));
        if (text === null) return 1;
        storage.setItem(UTF8ToString(to), text);
        storage.removeItem(UTF8ToString(from));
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

bool BrowserPrefsBackend::Write(const std::string& text, std::string& error) {
    if (SgStorageWrite(key.c_str(), text.c_str())) return true;
    error = "browser storage refused the write (storage off or full)";
    return false;
}

std::optional<std::string> BrowserPrefsBackend::KeepAside(std::string& error) {
    const std::string backup = key + ".corrupt";
    if (SgStorageMove(key.c_str(), backup.c_str())) return "browser storage " + backup;
    error = "browser storage refused to keep the old store";
    return std::nullopt;
}

}  // namespace Engine
#endif
