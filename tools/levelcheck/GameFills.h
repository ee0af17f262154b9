#pragma once
// GameFills: the real game, booted once on the headless app, filling levels on demand. A fill
// for a seed is the game's own: the shared generator is seeded with it and the level is loaded
// again, so the random cars, the free slots and the sliding cars come from FillPuzzle itself.
// The board is then read off the live level into a BoardModel; the level stays loaded, so a
// test can go on and play it.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/HeadlessApp.h"
#include "tools/levelcheck/BoardModel.h"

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
    BoardModel Load(const std::string& levelName, uint64_t seed, bool start = false);

    // The live level as the model sees it: the current area's cells, the area, the ambulance's
    // slot and the moves left (the status is left Playing).
    PlayState LiveState() const;

    Engine::HeadlessApp& App() { return *app; }

private:
    std::filesystem::path userDir;
    std::unique_ptr<Engine::HeadlessApp> app;
};

}  // namespace LevelCheck
