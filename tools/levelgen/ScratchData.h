#pragma once
// ScratchData: a data folder that reads as the game's own, under the system's temporary folder,
// with levels of its own written into its Levels folder, a copy of the game's; every other entry
// is a link to the game's. The game keeps what it read by resource name, so a level written
// while the game runs needs a name it has not read yet.
#include <filesystem>
#include <string>

namespace LevelGen {

class ScratchData {
public:
    explicit ScratchData(const std::filesystem::path& gameData);
    ~ScratchData();
    ScratchData(const ScratchData&) = delete;
    ScratchData& operator=(const ScratchData&) = delete;

    const std::filesystem::path& Path() const { return path; }
    // Writes "Levels/<name>.json" and returns its resource name.
    std::string WriteLevel(const std::string& name, const std::string& json) const;

private:
    std::filesystem::path path;
};

}  // namespace LevelGen
