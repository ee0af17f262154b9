#pragma once
// TutorialSlots: the slots one tutorial step unlocks, and the locking both tutorials share.
// A board's slots only exist once BoardLayout has built it, so a step's list is authored as
// grid coordinates of the first area and resolved to its CarSlots when the tutorial wakes:
//   {"type": "TutorialBrain", "step1Slots": [[1, 3], [2, 3]], ..., "fingerAnimator": {"ref": "hint"}}
// The first slot of a list holds the car the player must swipe; the others are where it may go.
//
// Locking a slot makes it and its car busy and turns the car's box collider off; unlocking
// undoes both, but a step turns on only its first car's collider, so that car alone can be
// picked while every listed slot is a free target for it. A lock never takes over the busy flag
// of a running action, and an unlock never clears it: the action ends it.
#include <string>
#include <vector>

#include "board/CarSlot.h"
#include "board/CarSlotsBrain.h"
#include "engine/anim/Animator.h"
#include "engine/assets/DataReader.h"
#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"

namespace GAME::Scripts {

struct TutorialSlots {
    std::vector<Engine::Vec2i> coords;
    // Where the list is written, for messages.
    std::string file;
    std::string field;
    // Filled by Resolve, one per coordinate.
    std::vector<Engine::Ref<CarSlot>> slots;

    // Throws a DataError naming the file and the element when a coordinate is outside the area.
    void Resolve(const CarSlotsBrain& area);
    void Lock() const;
    void Unlock() const;
    // After an action has ended: a car that came into the unlocked first slot after the unlock
    // (or stood there held by an action) can be picked, so the step always has its car to swipe.
    void RefreshFirstCar() const;
    CarSlot* First() const { return slots.empty() ? nullptr : slots.front().Get(); }

    // Resolves the lists against the first area of the BoardLayout on `board`, building it if
    // need be. False (nothing resolved) when the board's build has already failed, since that
    // error has been reported; a list on a board without a layout is a DataError.
    static bool ResolveAll(Engine::Object& board, const std::vector<TutorialSlots*>& lists);
};

// Locks or unlocks the slot and its car: their busy flags where no action holds them (an action
// running keeps its flag and clears it when it ends); the car's box collider is on exactly when
// it is not busy.
void ToggleBusy(CarSlot& slot, bool state);
// Every slot of every row of the area, the ambulance's included.
void LockArea(const CarSlotsBrain& area);

// The finger hint: moved over the step's first slot (or the slot given), then shown with the
// trigger. "idle" hides it. No animator authored: nothing shows.
void ShowFinger(const Engine::Ref<Engine::Animator>& finger, const TutorialSlots& step, const std::string& trigger);
void ShowFinger(const Engine::Ref<Engine::Animator>& finger, const CarSlot* slot, const std::string& trigger);
void HideFinger(const Engine::Ref<Engine::Animator>& finger);

}  // namespace GAME::Scripts

template <>
struct Engine::DataCodec<GAME::Scripts::TutorialSlots> {
    static GAME::Scripts::TutorialSlots Read(const DataReader& r) {
        GAME::Scripts::TutorialSlots list;
        list.coords = r.As<std::vector<Vec2i>>();
        list.file = r.File();
        list.field = r.Path();
        return list;
    }
};
