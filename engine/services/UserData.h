#pragma once
// The folder where the desktop game keeps what it writes for the player (preferences, the
// analytics log), following the XDG base directory rules.
#include <filesystem>

namespace Engine {

// $XDG_DATA_HOME/siren-grid when XDG_DATA_HOME is an absolute path, else
// $HOME/.local/share/siren-grid. Created with its parents when missing; if that fails, a warning
// is logged and the path is still returned (later writes there then fail and say so).
std::filesystem::path UserDataFolder();

}  // namespace Engine
