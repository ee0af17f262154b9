#include "tools/levelgen/ScratchData.h"

#include <fstream>
#include <random>
#include <stdexcept>

namespace LevelGen {

ScratchData::ScratchData(const std::filesystem::path& gameData) {
    if (!std::filesystem::is_directory(gameData / "Levels"))
        throw std::runtime_error(gameData.string() + " is not the game's data folder (no Levels folder)");
    std::random_device device;
    do {
        path = std::filesystem::temp_directory_path() / ("siren-grid-levelgen-" + std::to_string(device()));
    } while (std::filesystem::exists(path));
    std::filesystem::create_directories(path / "Levels");
    // A relative link target is resolved from the link's own folder, so the source must be
    // absolute.
    const std::filesystem::path source = std::filesystem::absolute(gameData);
    for (const auto& entry : std::filesystem::directory_iterator(source))
        if (entry.path().filename() != "Levels") std::filesystem::create_symlink(entry.path(), path / entry.path().filename());
    // The levels are copied, not linked: a level written under a game level's name must replace
    // it here and leave the game's file as it is.
    std::filesystem::copy(source / "Levels", path / "Levels", std::filesystem::copy_options::recursive);
}

ScratchData::~ScratchData() {
    // The error code keeps a failed removal from throwing out of the destructor. remove_all
    // deletes links themselves, not what they point to.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

std::string ScratchData::WriteLevel(const std::string& name, const std::string& json) const {
    const std::filesystem::path file = path / "Levels" / (name + ".json");
    std::ofstream out(file, std::ios::binary);
    out << json;
    // Flushing brings a write error out here, where it can still be thrown; closing in the
    // destructor would hide it.
    if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
    return "Levels/" + name;
}

}  // namespace LevelGen
