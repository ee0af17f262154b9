#pragma once
// BrowserPrefsBackend: the preference store in the page's localStorage, as one text under one
// key. A single setItem replaces the whole text, so a closed tab keeps either the old store or
// the new one. Browser builds only.
#ifdef __EMSCRIPTEN__
#include <string>

#include "engine/prefs/Prefs.h"

namespace Engine {

class BrowserPrefsBackend final : public PrefsBackend {
public:
    explicit BrowserPrefsBackend(std::string key);

    std::string Name() const override;
    // A store above MAX_STORE_BYTES is refused before it is copied out.
    ReadResult Read() override;
    // Fails when storage is full (quota) or off (private browsing, storage blocked), saying so.
    bool Write(const std::string& text, WriteError& error) override;
    // The backups are <key>.corrupt.1 to <key>.corrupt.3.
    std::optional<std::string> KeepAside(Backup how, std::string& error) override;

private:
    std::string key;
};

}  // namespace Engine
#endif
