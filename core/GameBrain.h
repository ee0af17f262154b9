#pragma once
// GameBrain: the entry of the game's logic. On creation it brings the managers up in a fixed
// order; on the first frame it sets the main menu; every frame, fixed step and late update it
// hands the tick to the current state. It also ends levels.
#include <memory>

#include "core/Singleton.h"
#include "core/states/StateBrain.h"

namespace Quillmoor::Core {

class GameBrain : public Helpers::Singleton<GameBrain> {
public:
    GameBrain();

    void SetState(States::State* newState) { _stateBrain->SetState(newState); }
    // The level is won: the success state and the complete event.
    void SuccessLevel();
    // The level is lost: the failed state and the fail event.
    void FailLevel();

    States::StateBrain& GetStateBrain() { return *_stateBrain; }

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void LateUpdate() override;

private:
    std::unique_ptr<States::StateBrain> _stateBrain;
};

}  // namespace Quillmoor::Core
