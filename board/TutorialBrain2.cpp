#include "board/TutorialBrain2.h"

#include "board/GameEvents.h"
#include "board/LevelSenario.h"
#include "core/states/LevelFailedState.h"
#include "core/states/LevelSuccessState.h"
#include "engine/core/Log.h"

namespace GAME::Scripts {

void TutorialBrain2::Awake() {
    if (!TutorialSlots::ResolveAll(GetObject(), {&step1Slots, &step2Slots, &step3Slots, &step4Slots, &step5Slots}))
        return;
    GameEvents::OnEmergencyReachedStartpoint.Add(this, &TutorialBrain2::ExecuteStep1);
    GameEvents::OnCarMoveEnd.Add(this, &TutorialBrain2::RefreshOpenStep);
    GameEvents::OnCarMergeEnd.Add(this, &TutorialBrain2::RefreshOpenStep);
    GameEvents::OnCarHitEnd.Add(this, &TutorialBrain2::RefreshOpenStep);
    // The banner of step 4 never outlives the play: a won or lost level takes it down.
    if (auto* success = Quillmoor::Core::States::LevelSuccessState::Instance())
        success->LevelSuccess_OnEntered.Add(this, &TutorialBrain2::HideWrongBanner);
    if (auto* failed = Quillmoor::Core::States::LevelFailedState::Instance())
        failed->LevelFailed_OnEntered.Add(this, &TutorialBrain2::HideWrongBanner);
}

void TutorialBrain2::OnDestroy() {
    if (auto* success = Quillmoor::Core::States::LevelSuccessState::Instance())
        success->LevelSuccess_OnEntered.Remove(this, &TutorialBrain2::HideWrongBanner);
    if (auto* failed = Quillmoor::Core::States::LevelFailedState::Instance())
        failed->LevelFailed_OnEntered.Remove(this, &TutorialBrain2::HideWrongBanner);
}

void TutorialBrain2::HideWrongBanner() {
    if (Engine::Object* wrong = wrongObject1.Get()) wrong->SetActive(false);
}

void TutorialBrain2::RefreshOpenStep() {
    if (openStep) openStep->RefreshFirstCar();
}

void TutorialBrain2::ExecuteStep1() {
    Engine::Log::Info("<color=purple>[Tutorial] Step 1 Executed</color>");
    GameEvents::OnEmergencyReachedStartpoint.Remove(this, &TutorialBrain2::ExecuteStep1);
    if (LevelSenario* senario = LevelSenario::Instance())
        if (CarSlotsBrain* area = senario->firstArea.Get()) LockArea(*area);
    Engine::Log::Info("<color=purple>[Tutorial] Step 1 All Slots settet to busy</color>");
    step1Slots.Unlock();
    openStep = &step1Slots;
    ShowFinger(fingerAnimator, step1Slots, "step1");
    GameEvents::OnCarMergeStart.Add(this, &TutorialBrain2::CompleteStep1);
    GameEvents::OnCarMergeEnd.Add(this, &TutorialBrain2::ExecuteStep2);
}

void TutorialBrain2::CompleteStep1() {
    GameEvents::OnCarMergeStart.Remove(this, &TutorialBrain2::CompleteStep1);
    Engine::Log::Info("<color=purple>[Tutorial] Step 1 Completed</color>");
    HideFinger(fingerAnimator);
    step1Slots.Lock();
}

// At the merge point: the merged car stands in its slot and is locked with the list.
void TutorialBrain2::ExecuteStep2() {
    GameEvents::OnCarMergeEnd.Remove(this, &TutorialBrain2::ExecuteStep2);
    step1Slots.Lock();
    step2Slots.Unlock();
    openStep = &step2Slots;
    ShowFinger(fingerAnimator, step2Slots, "step2");
    Engine::Log::Info("<color=purple>[Tutorial] Step 2 Executed</color>");
    GameEvents::OnCarMergeStart.Add(this, &TutorialBrain2::CompleteStep2);
    GameEvents::OnCarMergeEnd.Add(this, &TutorialBrain2::ExecuteStep3);
}

void TutorialBrain2::CompleteStep2() {
    GameEvents::OnCarMergeStart.Remove(this, &TutorialBrain2::CompleteStep2);
    Engine::Log::Info("<color=purple>[Tutorial] Step 2 Completed</color>");
    HideFinger(fingerAnimator);
}

void TutorialBrain2::ExecuteStep3() {
    GameEvents::OnCarMergeEnd.Remove(this, &TutorialBrain2::ExecuteStep3);
    Engine::Log::Info("<color=purple>[Tutorial] Step 3 Executed</color>");
    step2Slots.Lock();
    step3Slots.Unlock();
    openStep = &step3Slots;
    ShowFinger(fingerAnimator, step3Slots, "step3");
    GameEvents::OnCarHitStart.Add(this, &TutorialBrain2::CompleteStep3);
    GameEvents::OnCarHitEnd.Add(this, &TutorialBrain2::ExecuteStep4);
}

// Only the first bump counts; it stays off the event afterwards.
void TutorialBrain2::CompleteStep3() {
    if (isCarHitted) return;
    isCarHitted = true;
    Engine::Log::Info("<color=purple>[Tutorial] Step 3 Completed</color>");
    HideFinger(fingerAnimator);
    GameEvents::OnCarHitStart.Remove(this, &TutorialBrain2::CompleteStep3);
}

void TutorialBrain2::ExecuteStep4() {
    GameEvents::OnCarHitEnd.Remove(this, &TutorialBrain2::ExecuteStep4);
    Engine::Log::Info("<color=purple>[Tutorial] Step 4 Executed</color>");
    if (Engine::Object* wrong = wrongObject1.Get()) wrong->SetActive(true);
    isCarHitted = false;
    step3Slots.Lock();
    step4Slots.Unlock();
    openStep = &step4Slots;
    ShowFinger(fingerAnimator, step4Slots, "step4");
    GameEvents::OnCarMergeStart.Add(this, &TutorialBrain2::CompleteStep4);
    GameEvents::OnCarMergeEnd.Add(this, &TutorialBrain2::ExecuteStep5);
}

void TutorialBrain2::CompleteStep4() {
    GameEvents::OnCarMergeStart.Remove(this, &TutorialBrain2::CompleteStep4);
    Engine::Log::Info("<color=purple>[Tutorial] Step 4 Completed</color>");
    HideFinger(fingerAnimator);
    HideWrongBanner();
}

void TutorialBrain2::ExecuteStep5() {
    GameEvents::OnCarMergeEnd.Remove(this, &TutorialBrain2::ExecuteStep5);
    Engine::Log::Info("<color=purple>[Tutorial] Step 5 Executed</color>");
    step4Slots.Lock();
    step5Slots.Unlock();
    openStep = &step5Slots;
    ShowFinger(fingerAnimator, step5Slots, "step5");
    GameEvents::OnCarMoveStart.Add(this, &TutorialBrain2::CompleteStep5);
}

// The last step: its slots stay open, the rest of the area stays locked.
void TutorialBrain2::CompleteStep5() {
    GameEvents::OnCarMoveStart.Remove(this, &TutorialBrain2::CompleteStep5);
    Engine::Log::Info("<color=purple>[Tutorial] Step 5 Completed</color>");
    HideFinger(fingerAnimator);
}

}  // namespace GAME::Scripts
