#pragma once
// ICar: what the board asks of a car: the ordinary cars and the ambulance. A resolved swipe
// hands one of the four actions to the swiped car; the car animates it and reports the fixed
// points of its animation to the board model (LiveBoard), which changes the grid and the holds.
#include <memory>
#include <string>

#include "core/Enums.h"
#include "engine/core/Math.h"
#include "engine/render/MorphMeshRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace Engine {
class ComponentRegistry;
}

namespace GAME::Scripts {

class CarCallback;
class CarSlot;

class ICar : public Engine::Component {
public:
    static void Bind(Engine::ComponentRegistry& registry);

    Enum_CarColor carColor = Enum_CarColor::Red;
    Enum_CarType carType = Enum_CarType::Level1;
    // The slot and the two flags below show the board model (LiveBoard writes them).
    Engine::Ref<CarSlot> mySlot;
    // An action of the car is running, or a tutorial has locked it.
    bool isBusy = false;
    // The busy flag is a tutorial's lock, not an action's.
    bool tutorialLocked = false;
    // The body: its dent weights and world bounds drive the destroy animation.
    Engine::Ref<Engine::MorphMeshRenderer> carBody;

    virtual void StartMove(std::shared_ptr<CarCallback> callback, Engine::Vec2i direction) = 0;
    virtual void DestroyCars(std::shared_ptr<CarCallback> callback, Engine::Vec2i direction) = 0;
    virtual void StartMerge(std::shared_ptr<CarCallback> callback, Engine::Vec2i direction) = 0;
    virtual void StartHitOtherCar(std::shared_ptr<CarCallback> callback, Engine::Vec2i direction) = 0;
    virtual void OnMergeAnimPoint() = 0;
    virtual void OnSetNextCarPoint() = 0;
    virtual void CompleteMove() = 0;
    virtual void CompleteMerge() = 0;
    virtual void CompleteHitOtherCar() = 0;
    virtual void TriggerAnimation(const std::string& targetAnimation) = 0;
    virtual void SetAnimEventTriggerCar(ICar* targetCar) = 0;
    // A bump has taken this car in (as the swiped car or the bumped one) or let it go; told once
    // every hold of the bump is taken or freed.
    virtual void OnBumpHold(bool) {}

protected:
    // The action a merge works on, kept until the merge has completed.
    std::shared_ptr<CarCallback> _callBackHolder;
};

}  // namespace GAME::Scripts
