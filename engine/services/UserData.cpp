#include "engine/services/UserData.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "engine/core/Log.h"

namespace Engine {
namespace {

const char* const FOLDER_NAME = "siren-grid";

// Relative values are ignored, as the XDG rules ask.
bool IsAbsoluteSetting(const char* value) { return value != nullptr && value[0] == '/'; }

std::filesystem::path HomeFolder() {
    const char* home = std::getenv("HOME");
    if (IsAbsoluteSetting(home)) return home;
    // Services started without a login environment may lack HOME; the account database knows.
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && IsAbsoluteSetting(entry->pw_dir))
        return entry->pw_dir;
    return std::filesystem::temp_directory_path();
}

}  // namespace

std::filesystem::path UserDataFolder() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    std::filesystem::path folder = IsAbsoluteSetting(dataHome)
                                       ? std::filesystem::path(dataHome) / FOLDER_NAME
                                       : HomeFolder() / ".local" / "share" / FOLDER_NAME;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        Log::Warning("Could not create the user data folder " + folder.string() + " (" + error.message() + ")");
    return folder;
}

}  // namespace Engine
