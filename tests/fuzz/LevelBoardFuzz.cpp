// A level's board: the text as a board file under data/Levels/, spawned as the level brain
// spawns a level's template, so that the board builds on its Awake with every check of its rows,
// patrols and road cars; then a frame of play on it.
#include "engine/assets/DataError.h"
#include "engine/assets/TemplateRef.h"
#include "fuzz/FuzzTarget.h"

namespace {

constexpr const char* BOARD = "Levels/Fuzz_Board";
constexpr int FRAMES = 1;

void LevelBoard(std::string_view input) {
    Fuzz::WriteData(BOARD, input);
    auto app = Fuzz::MakeGameApp();
    try {
        app->Spawn(Engine::TemplateRef{BOARD});
        app->Step(FRAMES);
    } catch (const Engine::DataError&) {
    }
}

}  // namespace

SG_FUZZ_TARGET(level_board, LevelBoard);
