#pragma once
// Car: an ordinary car of one colour and one of the levels Level1 to Level4. It carries out the
// four actions a swipe hands to it, each an animation of tweens and trigger-driven clips:
//   move      slide into the empty neighbour slot (a sideways move overshoots and settles)
//   merge     jump together with an equal neighbour; a car of the next level pops out there
//   destroy   two top-level cars squash into each other, dent, shrink and vanish
//   bump      lunge at a different neighbour, which shakes; an angry emoji shows over it
// The grid (CarSlot::myCar, ICar::mySlot) and the busy flags change only at fixed points of
// those animations. A car that an obstacle touches while it is busy is thrown off the board and
// the level fails.
#include <memory>
#include <string>

#include "board/CarCallback.h"
#include "board/ICar.h"
#include "engine/anim/Animator.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Tween.h"

namespace Engine {
class ComponentRegistry;
}

namespace GAME::Scripts {

class Car : public ICar {
public:
    static void Bind(Engine::ComponentRegistry& registry);

    // The body's animator: it takes the merge triggers.
    Engine::Ref<Engine::Animator> mergeAnimator;
    Engine::Ref<CarSlot> targetSlot;
    Engine::Ref<CarSlot> lastSlot;
    std::string spawnedCarAnimTrigger;
    Engine::Ref<ICar> spawnedCar;

    void StartMove(std::shared_ptr<CarCallback> callback, Engine::Vec2i direction) override;
    void DestroyCars(std::shared_ptr<CarCallback> callback, Engine::Vec2i direction) override;
    void StartMerge(std::shared_ptr<CarCallback> callback, Engine::Vec2i direction) override;
    void StartHitOtherCar(std::shared_ptr<CarCallback> callback, Engine::Vec2i direction) override;
    void OnMergeAnimPoint() override;
    void OnSetNextCarPoint() override;
    void CompleteMove() override;
    void CompleteMerge() override;
    void CompleteHitOtherCar() override;
    void TriggerAnimation(const std::string& targetAnimation) override;
    void SetAnimEventTriggerCar(ICar* targetCar) override;

    void OnTriggerEnter(Engine::Object& other) override;

    // The animator on the car's root (the bump clips).
    Engine::Animator* RootAnimator() const;
    // The object of the body (the car's first child), or null.
    Engine::Object* Body() const;

private:
    // Killed when an obstacle hits the car; no action keeps a tween in them.
    Engine::TweenHandle _tweener;
    Engine::TweenHandle _sequence;
};

}  // namespace GAME::Scripts
