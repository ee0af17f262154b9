/*
 * Brings the managers up, drives the state machine and settles how a level ends. Awake prepares
 * the services and managers, Start enters the main menu, and the update hooks pass each frame on
 * to the current state. SuccessLevel and FailLevel both go through Decide, where the first outcome
 * wins, and then report it to analytics.
 */
#include "core/GameBrain.h"

#include "core/LevelBrain.h"
#include "core/Manager.h"
#include "core/PrefsBrain.h"
#include "core/pool/PoolBrain.h"
#include "core/states/CutSceneState.h"
#include "core/states/LevelFailedState.h"
#include "core/states/LevelSuccessState.h"
#include "core/states/MainMenuState.h"
#include "engine/app/Platform.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/services/Analytics.h"
#include "engine/services/Social.h"

namespace Quillmoor::Core {
namespace {

// Level number 3 gives "Level_3".
std::string ProgressionName() { return "Level_" + std::to_string(PrefsBrain::LevelNumber()); }

// The manager from above core that takes the slot: the first active one.
void BringUp(ManagerSlot slot) {
    // When no manager has the slot, the loop ends and startup carries on without one.
    for (IManager* manager : Engine::App::Current().GetScene().FindObjectsOfType<IManager>())
        if (manager->Slot() == slot) {
            manager->BringUp();
            return;
        }
}

}  // namespace

GameBrain::GameBrain() : _stateBrain(std::make_unique<States::StateBrain>()) {}

void GameBrain::Awake() {
    Engine::App& app = Engine::App::Current();
    app.Settings().targetFrameRate = 60;
    app.Settings().multiTouchEnabled = false;  // one finger plays the game
    app.Settings().vSyncCount = 0;
    app.GetSocial().Initialize();
    app.GetAnalytics().Initialize(app.UserDir());
    BringUp(ManagerSlot::Sound);
    Pool::PoolBrain::Instance()->InitializeBrain();
    BringUp(ManagerSlot::UI);
    Level::LevelBrain::Instance()->InitializeBrain();
}

void GameBrain::Start() { _stateBrain->SetState(States::MainMenuState::Instance()); }

void GameBrain::FixedUpdate() { _stateBrain->FixedUpdateState(); }
void GameBrain::Update() { _stateBrain->UpdateState(); }
void GameBrain::LateUpdate() { _stateBrain->LateUpdateState(); }

// True just for the call that settles the level, so a later win or loss neither changes the state
// nor is reported.
bool GameBrain::Decide(LevelOutcome outcome) {
    if (_outcome != LevelOutcome::Undecided) return false;
    _outcome = outcome;
    // The city stays open over a play decided meanwhile; closing it shows the panel.
    if (_stateBrain->CurrentState() != States::CutSceneState::Instance()) _stateBrain->SetState(StateAfterCover(nullptr));
    return true;
}

// A decided outcome takes precedence over the remembered state, which is returned only while the
// level is undecided. Decide can pass null because it has just set the outcome.
States::State* GameBrain::StateAfterCover(States::State* remembered) const {
    switch (_outcome) {
        case LevelOutcome::Won: return States::LevelSuccessState::Instance();
        case LevelOutcome::Lost: return States::LevelFailedState::Instance();
        case LevelOutcome::Undecided: break;
    }
    return remembered;
}

void GameBrain::SuccessLevel() {
    if (!Decide(LevelOutcome::Won)) return;
    Engine::App::Current().GetAnalytics().ProgressionEvent(Engine::ProgressionStatus::Complete, ProgressionName());
}

void GameBrain::FailLevel(FailCause cause) {
    // Tested here as well as in Decide, so a late failure cannot overwrite the cause. The cause is
    // stored first, so it is in place when the failed state is entered.
    if (_outcome != LevelOutcome::Undecided) return;
    _failCause = cause;
    Decide(LevelOutcome::Lost);
    Engine::App::Current().GetAnalytics().ProgressionEvent(Engine::ProgressionStatus::Fail, ProgressionName());
}

void GameBrain::Bind(Engine::ComponentRegistry& registry) {
    registry.Register<GameBrain>("GameBrain");
}

}  // namespace Quillmoor::Core
