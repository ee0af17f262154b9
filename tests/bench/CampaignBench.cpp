// Whole campaign levels played headless, the way a quick player plays them:
//   levels_per_second    levels from load to decision, per second of CPU time
//   levels_won_share     the share of them that the player won
// The player is the level checker's plan for the level's fill (searched before the clock runs),
// swiped through the real input path (press, drag, release at the car's screen point) as soon
// as the board has settled. Timed: the level's load and fill, every frame of its play, and the
// frames up to the win or the loss. The tutorials are left out.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/CarSlot.h"
#include "board/CarSlotsBrain.h"
#include "board/ICar.h"
#include "board/LevelSenario.h"
#include "board/LiveBoard.h"
#include "core/GameBrain.h"
#include "core/LevelBrain.h"
#include "emergency/Emergency.h"
#include "engine/assets/Assets.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "support/TestSupport.h"
#include "tools/levelcheck/GameFills.h"
#include "tools/levelcheck/PlanSearch.h"

namespace {

using GAME::Scripts::CarSlot;
using GAME::Scripts::LevelSenario;

const std::vector<std::string> TUTORIALS = {"Levels/Level_1", "Levels/Level_2"};
constexpr uint64_t SEEDS_TO_TRY = 5;      // per level, until one has a plan
constexpr int SETTLE_FRAMES = 600;        // a board that takes longer to settle counts as stuck
constexpr int DECISION_FRAMES = 60 * 20;  // from the last swipe to the win or the loss
constexpr float SWIPE_PIXELS = 60.0f;
constexpr float CAR_POINT_HEIGHT = 0.6f;  // the finger lands on the car's roof

struct Game {
    std::string level;
    uint64_t seed = 0;
    std::vector<LevelCheck::Swipe> swipes;
};

std::string StateName() {
    auto* brain = Quillmoor::Core::GameBrain::Instance();
    const auto* state = brain ? brain->GetStateBrain().CurrentState() : nullptr;
    return state ? state->Name() : "";
}

// No slot of the current area or car on it in an action, and the ambulance standing (it is on
// no slot while it drives over to a second area).
bool Settled(const Engine::Ref<GAME::Scripts::Emergency>& ambulance) {
    const LevelSenario* senario = LevelSenario::Instance();
    const auto* area = senario ? senario->CurrentArea() : nullptr;
    if (!area) return false;
    for (int y = 0; y < area->rowCount; ++y)
        for (int x = 0; x < area->columnCount; ++x) {
            const CarSlot* slot = area->SlotAt({x, y});
            if (slot && (slot->isBusy || (slot->myCar && slot->myCar->isBusy))) return false;
        }
    const GAME::Scripts::Emergency* driver = ambulance.Get();
    return !(driver && (driver->isBusy || driver->isMoving));
}

Engine::Vec2 ScreenPoint(const Engine::Object& object) {
    const Engine::Vec3 world = object.GetTransform().Position() + Engine::Vec3(0.0f, CAR_POINT_HEIGHT, 0.0f);
    return Engine::Vec2(Engine::Camera::Main()->WorldToScreenPoint(world));
}

// A finger on the car, dragged towards the neighbour slot's point on the screen, then lifted;
// the pointer's four actions take a frame each. False when no car stands there.
bool SwipeOnScreen(Engine::HeadlessApp& app, const LevelCheck::Swipe& swipe) {
    const auto* area = LevelSenario::Instance()->CurrentArea();
    const Engine::Vec2i at = GAME::Scripts::LiveBoard::ToVec(swipe.at);
    const Engine::Vec2i direction = GAME::Scripts::LiveBoard::ToVec(swipe.direction);
    const CarSlot* slot = area->SlotAt(at);
    if (!slot || !slot->myCar) return false;
    const Engine::Vec2 point = ScreenPoint(slot->myCar->GetObject());
    Engine::Vec2 drag(static_cast<float>(direction.x), static_cast<float>(-direction.y));
    if (const CarSlot* next = area->SlotAt(at + direction)) {
        const Engine::Vec2 toward = ScreenPoint(next->GetObject()) - point;
        if (glm::length(toward) > 1.0f) drag = glm::normalize(toward);
    }
    drag *= SWIPE_PIXELS;
    Engine::HeadlessPlatform& pointer = app.Headless();
    pointer.Press(point);
    pointer.Move(point + drag * 0.5f);
    pointer.Move(point + drag);
    pointer.Release(point + drag);
    while (pointer.HasPendingInput()) app.Frame();
    return true;
}

// Load, play and decision of one level; whether it was won.
bool PlayLevel(LevelCheck::GameFills& fills, const Game& game) {
    using Quillmoor::Core::Level::LevelBrain;
    using Quillmoor::Core::Level::LevelData;
    Engine::HeadlessApp& app = fills.App();
    LevelBrain* levels = LevelBrain::Instance();
    levels->SetLevel(app.GetAssets().Load<LevelData>(game.level));
    Engine::Random::Seed(game.seed);
    levels->LoadSameLevel(true, true);
    const auto found = app.GetScene().FindObjectsOfType<GAME::Scripts::Emergency>();
    const Engine::Ref<GAME::Scripts::Emergency> ambulance(found.empty() ? nullptr : found.front());
    for (const LevelCheck::Swipe& swipe : game.swipes) {
        if (!app.StepUntil([&] { return Settled(ambulance) || StateName() != "GamePlayState"; }, SETTLE_FRAMES)) break;
        if (StateName() != "GamePlayState" || !SwipeOnScreen(app, swipe)) break;
    }
    app.StepUntil([] { return StateName() != "GamePlayState"; }, DECISION_FRAMES);
    return StateName() == "LevelSuccessState";
}

void CampaignLevelsPlayed(benchmark::State& state) {
    LevelCheck::GameFills fills(TestSupport::GameDataFolder());
    std::vector<Game> games;
    for (const std::string& level : fills.LevelNames()) {
        if (std::find(TUTORIALS.begin(), TUTORIALS.end(), level) != TUTORIALS.end()) continue;
        for (uint64_t seed = 1; seed <= SEEDS_TO_TRY; ++seed) {
            const LevelCheck::Plan plan = LevelCheck::FindPlan(fills.Load(level, seed));
            if (!plan.won) continue;
            games.push_back({level, seed, plan.swipes});
            break;
        }
    }
    if (games.empty()) {
        state.SkipWithError("no campaign level has a plan");
        return;
    }

    size_t played = 0, won = 0;
    for (auto _ : state)
        for (const Game& game : games) {
            won += PlayLevel(fills, game) ? 1 : 0;
            ++played;
        }
    state.counters["levels_per_second levels/s"] = benchmark::Counter(static_cast<double>(played), benchmark::Counter::kIsRate);
    state.counters["levels_won_share share"] = static_cast<double>(won) / static_cast<double>(played);
    state.counters["levels_played levels"] = static_cast<double>(games.size());
}

}  // namespace

BENCHMARK(CampaignLevelsPlayed)->Iterations(1)->Unit(benchmark::kMillisecond);
