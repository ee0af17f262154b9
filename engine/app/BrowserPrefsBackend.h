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
    ReadResult Read() override;
    // Fails when storage is off or full (private browsing, quota), saying so.
    bool Write(const std::string& text, std::string& error) override;
    // Moves the text to <key>.corrupt, replacing an older backup.
    std::optional<std::string> KeepAside(std::string& error) override;

private:
    std::string key;
};

}  // namespace Engine
#endif
