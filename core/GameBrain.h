#pragma once
// GameBrain: the entry of the game's logic. On creation it brings the managers up in a fixed
// order; on the first frame it sets the main menu; every frame, fixed step and late update it
// hands the tick to the current state. It also ends levels: a play is decided once, by the first
// SuccessLevel or FailLevel after the level started; later calls change nothing and report
// nothing. A decision made while the city covers the board shows its panel when the city closes.
#include <memory>

#include "core/Singleton.h"
#include "core/states/StateBrain.h"

namespace Engine {
class ComponentRegistry;
}

namespace Quillmoor::Core {

enum class LevelOutcome { Undecided, Won, Lost };
// Why a play was lost: the fail card says it in its own words.
enum class FailCause { NoMovesLeft, HitOnTheExitRoad, ConeCartHit, NoWayLeft };

class GameBrain : public Helpers::Singleton<GameBrain> {
public:
    static void Bind(Engine::ComponentRegistry& registry);

    GameBrain();

    void SetState(States::State* newState) { _stateBrain->SetState(newState); }
    // The level is won: the success state and the complete event, unless the play is decided.
    void SuccessLevel();
    // The level is lost: the failed state and the fail event, unless the play is decided.
    void FailLevel() { FailLevel(FailCause::NoMovesLeft); }
    void FailLevel(FailCause cause);
    // Why the last lost play was lost.
    FailCause LastFailCause() const { return _failCause; }
    // A new play begins undecided (the level manager calls it as it starts a level).
    void BeginPlay() { _outcome = LevelOutcome::Undecided; }
    LevelOutcome Outcome() const { return _outcome; }
    // Where a screen that covered the board (the city) goes back to: the decided play's panel
    // state, or `remembered` while the play is undecided.
    States::State* StateAfterCover(States::State* remembered) const;

    States::StateBrain& GetStateBrain() { return *_stateBrain; }

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void LateUpdate() override;

private:
    // Records the outcome and shows its state; false when the play was decided already.
    bool Decide(LevelOutcome outcome);

    std::unique_ptr<States::StateBrain> _stateBrain;
    LevelOutcome _outcome = LevelOutcome::Undecided;
    FailCause _failCause = FailCause::NoMovesLeft;
};

}  // namespace Quillmoor::Core
