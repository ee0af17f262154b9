#include "board/TutorialBrain.h"

#include "board/GameEvents.h"
#include "board/LevelSenario.h"
#include "engine/core/Log.h"

namespace GAME::Scripts {

// The slot lists become slots once the board is built; with a broken board nothing starts.
void TutorialBrain::Awake() {
    if (!TutorialSlots::ResolveAll(GetObject(), {&step1Slots, &step2Slots, &step3Slots, &step4Slots})) return;
    GameEvents::OnEmergencyReachedStartpoint.Add(this, &TutorialBrain::ExecuteStep1);
    GameEvents::OnCarMoveEnd.Add(this, &TutorialBrain::RefreshOpenStep);
    GameEvents::OnCarMergeEnd.Add(this, &TutorialBrain::RefreshOpenStep);
    GameEvents::OnCarHitEnd.Add(this, &TutorialBrain::RefreshOpenStep);
}

void TutorialBrain::RefreshOpenStep() {
    if (openStep) openStep->RefreshFirstCar();
}

void TutorialBrain::ExecuteStep1() {
    Engine::Log::Info("<color=purple>[Tutorial] Step 1 Executed</color>");
    GameEvents::OnEmergencyReachedStartpoint.Remove(this, &TutorialBrain::ExecuteStep1);
    if (LevelSenario* senario = LevelSenario::Instance())
        if (CarSlotsBrain* area = senario->firstArea.Get()) LockArea(*area);
    Engine::Log::Info("<color=purple>[Tutorial] Step 1 All Slots settet to busy</color>");
    step1Slots.Unlock();
    openStep = &step1Slots;
    ShowFinger(fingerAnimator, step1Slots, "step1");
    GameEvents::OnEmergencyStartPath.Add(this, &TutorialBrain::CompleteStep1);
    GameEvents::OnEmergencyCompletePath.Add(this, &TutorialBrain::ExecuteStep2);
}

void TutorialBrain::CompleteStep1() {
    GameEvents::OnEmergencyStartPath.Remove(this, &TutorialBrain::CompleteStep1);
    Engine::Log::Info("<color=purple>[Tutorial] Step 1 Completed</color>");
    HideFinger(fingerAnimator);
    step1Slots.Lock();
}

void TutorialBrain::ExecuteStep2() {
    GameEvents::OnEmergencyCompletePath.Remove(this, &TutorialBrain::ExecuteStep2);
    step1Slots.Lock();
    step2Slots.Unlock();
    openStep = &step2Slots;
    ShowFinger(fingerAnimator, step2Slots, "step2");
    Engine::Log::Info("<color=purple>[Tutorial] Step 2 Executed</color>");
    GameEvents::OnCarMoveStart.Add(this, &TutorialBrain::CompleteStep2);
    GameEvents::OnCarMoveEnd.Add(this, &TutorialBrain::ExecuteStep3);
}

void TutorialBrain::CompleteStep2() {
    GameEvents::OnCarMoveStart.Remove(this, &TutorialBrain::CompleteStep2);
    Engine::Log::Info("<color=purple>[Tutorial] Step 2 Completed</color>");
    HideFinger(fingerAnimator);
}

void TutorialBrain::ExecuteStep3() {
    GameEvents::OnCarMoveEnd.Remove(this, &TutorialBrain::ExecuteStep3);
    Engine::Log::Info("<color=purple>[Tutorial] Step 3 Executed</color>");
    step2Slots.Lock();
    step3Slots.Unlock();
    openStep = &step3Slots;
    ShowFinger(fingerAnimator, step3Slots, "step3");
    GameEvents::OnCarMoveStart.Add(this, &TutorialBrain::CompleteStep3);
    GameEvents::OnCarMoveEnd.Add(this, &TutorialBrain::ExecuteStep4);
}

void TutorialBrain::CompleteStep3() {
    GameEvents::OnCarMoveStart.Remove(this, &TutorialBrain::CompleteStep3);
    Engine::Log::Info("<color=purple>[Tutorial] Step 3 Completed</color>");
    HideFinger(fingerAnimator);
}

void TutorialBrain::ExecuteStep4() {
    GameEvents::OnCarMoveEnd.Remove(this, &TutorialBrain::ExecuteStep4);
    Engine::Log::Info("<color=purple>[Tutorial] Step 4 Executed</color>");
    step3Slots.Lock();
    step4Slots.Unlock();
    openStep = &step4Slots;
    ShowFinger(fingerAnimator, step4Slots, "step4");
    GameEvents::OnCarMoveStart.Add(this, &TutorialBrain::CompleteStep4);
}

// The last step: its slots stay open, the rest of the area stays locked.
void TutorialBrain::CompleteStep4() {
    GameEvents::OnCarMoveStart.Remove(this, &TutorialBrain::CompleteStep4);
    Engine::Log::Info("<color=purple>[Tutorial] Step 4 Completed</color>");
    HideFinger(fingerAnimator);
}

}  // namespace GAME::Scripts
