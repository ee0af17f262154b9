#pragma once
// TweenTarget: the scene thing a tween or sequence is bound to, an object or a component. The
// tween dies silently once it is destroyed, and KillAll finds tweens by it. Built from a Ref, a
// pointer or a transform (which stands for its object); an empty target binds to nothing.
#include <cstddef>
#include <type_traits>

#include "engine/core/Handle.h"
#include "engine/scene/Ref.h"

namespace Engine {

class Component;
class Object;
class Transform;

class TweenTarget {
public:
    TweenTarget() = default;
    TweenTarget(std::nullptr_t) {}
    TweenTarget(Object* object);
    TweenTarget(Component* component);
    TweenTarget(Transform& transform);
    // A dead Ref stays a bound, dead target: the tween dies rather than running unbound.
    template <typename T>
    TweenTarget(const Ref<T>& ref) : handle(ref.GetHandle()), isComponent(!std::is_same_v<T, Object>) {
        static_assert(std::is_same_v<T, Object> || std::is_base_of_v<Component, T>,
                      "a tween is bound to an object or a component");
    }

    bool IsBound() const { return !handle.IsNull(); }
    bool IsAlive() const { return HandleTable::IsAlive(handle); }
    // The object itself, or the component's object; null when dead or unbound.
    Object* GetObject() const;
    Handle GetHandle() const { return handle; }

    friend bool operator==(const TweenTarget& a, const TweenTarget& b) { return a.handle == b.handle; }

private:
    Handle handle;
    bool isComponent = false;
};

}  // namespace Engine
