#pragma once
// GameFills: the real game, booted once on the headless app, filling levels on demand. A fill
// for a seed is the game's own: the shared generator is seeded with it and the level is loaded
// again, so the random cars, the free slots and the sliding cars come from FillPuzzle itself.
// The board is then read off the game's live board model; the level stays loaded, so a test can
// go on and play it.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/HeadlessApp.h"
#include "tools/levelcheck/FilledBoard.h"

namespace LevelCheck {

class GameFills {
public:
    // Boots the game on this data folder, with its store in memory and a scratch user folder.
    explicit GameFills(const std::filesystem::path& dataDir);
    ~GameFills();
    GameFills(const GameFills&) = delete;
    GameFills& operator=(const GameFills&) = delete;

    // The levels of "Level Settings" in play order, by resource name ("Levels/Level_7").
    std::vector<std::string> LevelNames();
    // Seeds the generator, loads the level (started when `start`) and reads its board. A level
    // that cannot be filled throws its DataError.
    FilledBoard Load(const std::string& levelName, uint64_t seed, bool start = false);

    Engine::HeadlessApp& App() { return *app; }

private:
    std::filesystem::path userDir;
    std::unique_ptr<Engine::HeadlessApp> app;
};

}  // namespace LevelCheck
