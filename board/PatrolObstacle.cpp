#include "board/PatrolObstacle.h"

#include <stdexcept>

#include "engine/app/App.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/time/Clock.h"

namespace GAME::Scripts {

void PatrolObstacle::Update() {
    // It walks a fixed distance a frame, so it stands still by itself while the game is paused
    // (time stopped): physics stands still then, and it must not walk into a parked car unseen.
    if (!canMove || Engine::App::Current().GetClock().TimeScale() == 0.0f) return;
    if (CarSlot* target = currentTarget.Get())
        if (target->myCar || target->isBusy) currentTarget.Reset();
    Engine::Transform& transform = GetObject().GetTransform();
    Engine::RaycastHit hit;
    if (Engine::Physics::Raycast({transform.Position(), transform.Forward()}, 0.2f,
                                 Engine::LayerMask::GetMask({"Car"}), hit))
        currentTarget.Reset();
    if (!currentTarget) PickTarget();
    CarSlot* target = currentTarget.Get();
    if (!target) return;
    const Engine::Vec3 position = transform.Position();
    const Engine::Vec3 goal = target->GetObject().GetTransform().Position();
    const Engine::Vec3 toGoal = goal - position;
    const float distance = glm::length(toGoal);
    // At most `speed` a frame: it lands when the goal is that close (a negative speed backs off).
    if (distance <= speed || distance == 0.0f)
        transform.SetPosition(goal);
    else
        transform.SetPosition(position + toGoal / distance * speed);
    if (glm::length(goal - transform.Position()) <= 0.05f) currentTarget.Reset();
}

// The slot picked is the one at the index before it advances, even when it holds a car: then
// the next frame drops it and the obstacle turns back.
void PatrolObstacle::PickTarget() {
    const int count = static_cast<int>(targetSlots.size());
    if (currentIndex < 0 || currentIndex >= count) throw std::out_of_range("PatrolObstacle: the chain needs two slots");
    CarSlot* item = targetSlots[static_cast<size_t>(currentIndex)].Get();
    if (item && item->myCar) isIncrasing = !isIncrasing;
    currentIndex += isIncrasing ? 1 : -1;
    if (currentIndex < 0 || currentIndex == count) {
        currentIndex = currentIndex < 0 ? 0 : count - 1;
        isIncrasing = !isIncrasing;
    }
    if (!item) return;
    Engine::Transform& transform = GetObject().GetTransform();
    const Engine::Vec3 to = item->GetObject().GetTransform().Position() - transform.Position();
    if (glm::length(to) > 1e-6f) transform.LookAt(item->GetObject().GetTransform().Position());
    currentTarget = Engine::Ref<CarSlot>(item);
}

void PatrolObstacle::Bind(Engine::ComponentRegistry& registry) {
    registry.Register<PatrolObstacle>("PatrolObstacle")
        .Field("targetSlots", &PatrolObstacle::targetSlots)
        .Field("speed", &PatrolObstacle::speed);
}

}  // namespace GAME::Scripts
