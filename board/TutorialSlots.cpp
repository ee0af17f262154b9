/*
 * Turns lists of grid coordinates into slots of the first area, then locks, unlocks and points at
 * them. ResolveAll has to succeed first: until a list is resolved it holds no slots, and Lock and
 * Unlock do nothing. ToggleBusy handles both sides of a lock, the live board model and the
 * collider of the car in the slot.
 */
#include "board/TutorialSlots.h"

#include "board/BoardLayout.h"
#include "board/ICar.h"
#include "board/LevelSenario.h"
#include "engine/assets/DataError.h"
#include "engine/physics/BoxCollider.h"

namespace GAME::Scripts {

namespace {

void SetCollider(ICar& car, bool enabled) {
    if (auto* collider = car.GetObject().GetComponent<Engine::BoxCollider>()) collider->SetEnabled(enabled);
}

}  // namespace

void TutorialSlots::Resolve(const CarSlotsBrain& area) {
    slots.clear();
    for (size_t i = 0; i < coords.size(); ++i) {
        CarSlot* slot = area.SlotAt(coords[i]);
        // In a 4 x 6 area, a second coordinate of (5, 1) in step2Slots is reported as
        // `step2Slots[1]`, which leads straight to the entry in the data.
        if (!slot)
            throw Engine::DataError(file, field + "[" + std::to_string(i) + "]",
                                    "(" + std::to_string(coords[i].x) + ", " + std::to_string(coords[i].y) +
                                        ") is outside the first area's grid (" + std::to_string(area.columnCount) +
                                        " x " + std::to_string(area.rowCount) + ")");
        slots.emplace_back(slot);
    }
}

// Returning false leaves the lists as they were. A board without a layout passes only when no list
// has coordinates.
bool TutorialSlots::ResolveAll(Engine::Object& board, const std::vector<TutorialSlots*>& lists) {
    auto* layout = board.GetComponent<BoardLayout>();
    if (!layout) {
        for (TutorialSlots* list : lists)
            if (!list->coords.empty())
                throw Engine::DataError(list->file, list->field, "the board has no BoardLayout to find the slots in");
        return true;
    }
    if (!layout->EnsureBuilt()) return false;
    const CarSlotsBrain* area = layout->Area(0);
    if (!area) return false;
    for (TutorialSlots* list : lists) list->Resolve(*area);
    return true;
}

void TutorialSlots::Lock() const {
    for (const auto& slot : slots)
        if (slot) ToggleBusy(*slot, true);
}

// The collider is set after ToggleBusy, which turns it on for a car that isn't busy. With two free
// cars both go on, then the second goes off: only the first slot's car stays enabled.
void TutorialSlots::Unlock() const {
    for (size_t i = 0; i < slots.size(); ++i) {
        CarSlot* slot = slots[i].Get();
        if (!slot) continue;
        ToggleBusy(*slot, false);
        if (ICar* car = slot->myCar.Get()) SetCollider(*car, i == 0);
    }
}

// Looks the car up anew, so one that entered the slot after Unlock gets its collider too.
void TutorialSlots::RefreshFirstCar() const {
    CarSlot* slot = First();
    ICar* car = slot ? slot->myCar.Get() : nullptr;
    if (car && !slot->tutorialLocked && !car->tutorialLocked) SetCollider(*car, true);
}

// The board model locks only what nothing else holds, and unlocks only its own locks: the
// action that holds a slot or a car keeps it until it ends.
void ToggleBusy(CarSlot& slot, bool state) {
    if (LevelSenario* senario = LevelSenario::Instance()) {
        if (state)
            senario->Live().Lock(slot);
        else
            senario->Live().Unlock(slot);
    }
    // Read after the model call, so a change it makes to `isBusy` counts.
    if (ICar* car = slot.myCar.Get()) SetCollider(*car, !car->isBusy);
}

void LockArea(const CarSlotsBrain& area) {
    for (const auto& row : area.carSlots)
        for (const auto& slot : row)
            if (slot) ToggleBusy(*slot, true);
}

void ShowFinger(const Engine::Ref<Engine::Animator>& finger, const TutorialSlots& step, const std::string& trigger) {
    ShowFinger(finger, step.First(), trigger);
}

// With a null slot the finger stays where it is but still gets its trigger.
void ShowFinger(const Engine::Ref<Engine::Animator>& finger, const CarSlot* slot, const std::string& trigger) {
    Engine::Animator* animator = finger.Get();
    if (!animator) return;
    if (slot) animator->GetTransform().SetPosition(slot->GetTransform().Position());
    animator->SetTrigger(trigger);
}

void HideFinger(const Engine::Ref<Engine::Animator>& finger) {
    if (Engine::Animator* animator = finger.Get()) animator->SetTrigger("idle");
}

}  // namespace GAME::Scripts
