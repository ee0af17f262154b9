/*
 * Boots one headless game in a scratch folder and, for each level and seed asked for, loads the
 * level and reads the outcome into a FilledBoard. Load works through shared state, namely the
 * level brain, the random generator and the current LevelSenario, so fills must run one at a time.
 * Problems with a level surface as exceptions, which lets a caller drop that level and go on with
 * the next.
 */
#include "tools/levelcheck/GameFills.h"

#include <random>
#include <stdexcept>

#include "board/BoardLayout.h"
#include "board/BoardModel.h"
#include "board/LevelSenario.h"
#include "board/LiveBoard.h"
#include "core/GameBoot.h"
#include "core/LevelBrain.h"
#include "engine/assets/Assets.h"
#include "engine/assets/DataError.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/prefs/Prefs.h"

namespace LevelCheck {

GameFills::GameFills(const std::filesystem::path& dataDir) {
    std::random_device device;
    // A name already in use is passed over, since the destructor deletes the whole folder.
    do {
        userDir = std::filesystem::temp_directory_path() / ("siren-grid-levelcheck-" + std::to_string(device()));
    } while (std::filesystem::exists(userDir));
    std::filesystem::create_directories(userDir);
    Engine::HeadlessApp::Options options;
    options.dataDir = dataDir;
    options.userDir = userDir;
    options.prefsBackend = std::make_unique<Engine::MemoryPrefsBackend>();
    app = std::make_unique<Engine::HeadlessApp>(std::move(options));
    Quillmoor::Core::BootGame(*app);
    app->Step(1);
}

GameFills::~GameFills() {
    // Members are destroyed only after this body ends, so without the reset the game would still
    // be running while its user folder is removed.
    app.reset();
    // With an error code a failed removal is ignored; an exception leaving a destructor would end
    // the program.
    std::error_code ignored;
    std::filesystem::remove_all(userDir, ignored);
}

std::vector<std::string> GameFills::LevelNames() {
    std::vector<std::string> names;
    const auto json = app->GetAssets().LoadJson(Quillmoor::Core::LevelSettings::RESOURCE_NAME);
    if (!json || !json->contains("Levels") || !(*json)["Levels"].is_array())
        throw Engine::DataError(app->GetAssets().DisplayName(Quillmoor::Core::LevelSettings::RESOURCE_NAME), "Levels",
                                "no list of levels");
    for (const auto& entry : (*json)["Levels"]) names.push_back(entry.get<std::string>());
    return names;
}

FilledBoard GameFills::Load(const std::string& levelName, uint64_t seed, bool start) {
    using Quillmoor::Core::Level::LevelBrain;
    using Quillmoor::Core::Level::LevelData;
    const std::shared_ptr<const LevelData> data = app->GetAssets().Load<LevelData>(levelName);
    if (!data) throw std::runtime_error("no level data named \"" + levelName + "\"");
    LevelBrain* levels = LevelBrain::Instance();
    levels->SetLevel(data);
    // The engine logs an error thrown while the level wakes and goes on; here it ends the check.
    Engine::Log::Capture capture;
    // Seeded right before the load, so the draws of earlier fills have no bearing on this one.
    Engine::Random::Seed(seed);
    levels->LoadSameLevel(true, start);
    // Only the first captured error goes into the exception's text.
    if (const std::vector<std::string> errors = capture.Messages(Engine::LogLevel::Error); !errors.empty())
        throw std::runtime_error(levelName + " cannot be filled: " + errors.front());

    const GAME::Scripts::LevelSenario* senario = GAME::Scripts::LevelSenario::Instance();
    if (!senario || !senario->firstArea)
        throw Engine::DataError(data->dataFile, "prefab", "the level's board was not built (see the log)");
    const GAME::Scripts::LiveBoard& live = senario->Live();
    // The shape keeps the first area as its board file laid it out; the fill's cars and the
    // ambulance stand in the live model.
    const GAME::Board::BoardModel& model = live.Model();
    FilledBoard board;
    board.shape = live.Shape();
    GAME::Board::BoardArea& first = board.shape.areas[0];
    // Only the first area is overwritten. The second keeps its authored cells, which CheckLevel
    // later searches for cars in the arrival row.
    for (int y = 0; y < first.rows; ++y)
        for (int x = 0; x < first.columns; ++x) first.cells[static_cast<size_t>(first.Index({x, y}))] = model.At({x, y});
    board.ambulanceStart = model.Ambulance();
    board.maxMoves = data->maxMoveCount;
    const GAME::Board::Coords startSlot = GAME::Scripts::LiveBoard::ToCoords(data->emergencyCarStartPoint);
    // Contains comes before At, so At is not asked about a slot off the board. The check matters
    // because Start() places the ambulance at ambulanceStart, and the search and the bots all
    // begin from there.
    if (board.ambulanceStart != startSlot || !model.Contains(startSlot) || model.At(startSlot) != GAME::Board::AMBULANCE)
        throw Engine::DataError(data->dataFile, "emergencyCarStartPoint", "no ambulance stands there after the fill");
    const auto* layout = levels->currentLevelObject ? levels->currentLevelObject->GetComponent<GAME::Scripts::BoardLayout>()
                                                    : nullptr;
    // A level without a layout keeps both counts at 0; otherwise they are summed over all its
    // plans.
    for (size_t i = 0; layout && i < layout->Plans().size(); ++i) {
        board.patrolCount += static_cast<int>(layout->Plans()[i].patrols.size());
        board.roadCarCount += static_cast<int>(layout->Plans()[i].roadCars.size());
    }
    return board;
}

}  // namespace LevelCheck
