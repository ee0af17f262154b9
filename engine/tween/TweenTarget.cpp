/*
 * Stores a handle plus a flag saying whether it names a component, and turns that back into an
 * object on demand.
 */
#include "engine/tween/TweenTarget.h"

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

namespace Engine {

TweenTarget::TweenTarget(Object* object) : handle(object ? object->GetHandle() : Handle{}) {}

TweenTarget::TweenTarget(Component* component)
    : handle(component ? component->GetHandle() : Handle{}), isComponent(true) {}

TweenTarget::TweenTarget(Transform& transform) : TweenTarget(&transform.GetObject()) {}

Object* TweenTarget::GetObject() const {
    Referable* target = HandleTable::Resolve(handle);
    if (!target) return nullptr;
    // Resolve returns only the common base, so the flag picks the cast.
    return isComponent ? &static_cast<Component*>(target)->GetObject() : static_cast<Object*>(target);
}

}  // namespace Engine
