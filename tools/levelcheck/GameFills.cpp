#include "tools/levelcheck/GameFills.h"

#include <algorithm>
#include <random>
#include <stdexcept>

#include "board/BoardLayout.h"
#include "board/LevelSenario.h"
#include "core/GameBoot.h"
#include "core/LevelBrain.h"
#include "engine/assets/DataError.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/prefs/Prefs.h"

namespace LevelCheck {

namespace {

using GAME::Scripts::CarSlotsBrain;
using GAME::Scripts::ICar;

AreaModel ReadArea(const CarSlotsBrain& brain, const GAME::Scripts::BoardAreaPlan* plan) {
    AreaModel area(brain.columnCount, brain.rowCount);
    for (int y = 0; y < area.rows; ++y)
        for (int x = 0; x < area.columns; ++x) {
            const GAME::Scripts::CarSlot* slot = brain.SlotAt({x, y});
            if (!slot) continue;
            const size_t i = static_cast<size_t>(area.Index({x, y}));
            if (!slot->canMoveCar) area.flags[i] |= NO_ENTRY;
            if (slot->cameraFreePoint) area.flags[i] |= CAMERA_FREE;
            if (const ICar* car = slot->myCar.Get())
                area.cells[i] = car->carType == Enum_CarType::Emergency
                                    ? AMBULANCE
                                    : CarCell(static_cast<int>(car->carColor), static_cast<int>(car->carType));
        }
    if (plan)
        for (const GAME::Scripts::PatrolChain& chain : plan->patrols)
            for (const Vec2i& c : chain.slots)
                if (area.Contains(c)) area.flags[static_cast<size_t>(area.Index(c))] |= PATROL;
    return area;
}

}  // namespace

PlayState GameFills::LiveState() const {
    PlayState s;
    const GAME::Scripts::LevelSenario* senario = GAME::Scripts::LevelSenario::Instance();
    const CarSlotsBrain* brain = senario ? senario->CurrentArea() : nullptr;
    if (!brain) return s;
    const AreaModel area = ReadArea(*brain, nullptr);
    std::copy(area.cells.begin(), area.cells.end(), s.cells.begin());
    s.area = senario->isSecondArea ? 1 : 0;
    s.movesLeft = static_cast<int16_t>(senario->CurrentMoveCount());
    for (int y = 0; y < area.rows; ++y)
        for (int x = 0; x < area.columns; ++x)
            if (s.At(area, {x, y}) == AMBULANCE) s.ambulance = {x, y};
    return s;
}

GameFills::GameFills(const std::filesystem::path& dataDir) {
    std::random_device device;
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
    app.reset();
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

BoardModel GameFills::Load(const std::string& levelName, uint64_t seed, bool start) {
    using Quillmoor::Core::Level::LevelBrain;
    using Quillmoor::Core::Level::LevelData;
    const std::shared_ptr<const LevelData> data = app->GetAssets().Load<LevelData>(levelName);
    if (!data) throw std::runtime_error("no level data named \"" + levelName + "\"");
    LevelBrain* levels = LevelBrain::Instance();
    levels->SetLevel(data);
    // The engine logs an error thrown while the level wakes and goes on; here it ends the check.
    Engine::Log::Capture capture;
    Engine::Random::Seed(seed);
    levels->LoadSameLevel(true, start);
    if (const std::vector<std::string> errors = capture.Messages(Engine::LogLevel::Error); !errors.empty())
        throw std::runtime_error(levelName + " cannot be filled: " + errors.front());

    const GAME::Scripts::LevelSenario* senario = GAME::Scripts::LevelSenario::Instance();
    if (!senario || !senario->firstArea)
        throw Engine::DataError(data->dataFile, "prefab", "the level's board was not built (see the log)");
    const auto* layout = levels->currentLevelObject ? levels->currentLevelObject->GetComponent<GAME::Scripts::BoardLayout>()
                                                    : nullptr;
    const auto PlanOf = [&](size_t i) -> const GAME::Scripts::BoardAreaPlan* {
        return layout && i < layout->Plans().size() ? &layout->Plans()[i] : nullptr;
    };
    BoardModel board;
    board.maxMoves = senario->CurrentMoveCount();
    board.ambulanceStart = data->emergencyCarStartPoint;
    board.areas.push_back(ReadArea(*senario->firstArea, PlanOf(0)));
    const AreaModel& first = board.areas.front();
    if (!first.Contains(board.ambulanceStart) ||
        first.cells[static_cast<size_t>(first.Index(board.ambulanceStart))] != AMBULANCE)
        throw Engine::DataError(data->dataFile, "emergencyCarStartPoint", "no ambulance stands there after the fill");
    if (senario->secondArea) board.areas.push_back(ReadArea(*senario->secondArea, PlanOf(1)));
    for (size_t i = 0; layout && i < layout->Plans().size(); ++i) {
        board.patrolCount += static_cast<int>(layout->Plans()[i].patrols.size());
        board.roadCarCount += static_cast<int>(layout->Plans()[i].roadCars.size());
    }
    return board;
}

}  // namespace LevelCheck
