#pragma once
// Ref<T>: how anything outside the owning tree holds on to a scene thing across frames.
// It reads as null once its target is destroyed (or marked for destruction), so a stale
// reference can never reach freed memory. Use `.Get()` or `->` for one use; never keep the raw
// pointer past the current call. `->` and `*` are for a Ref known to be alive: on a dead or
// null one they assert in debug builds; test it (`if (ref)`) or use `.Get()` where it may be gone.
#include <cassert>
#include <type_traits>

#include "engine/core/Handle.h"

namespace Engine {

template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : handle(target ? static_cast<const Referable*>(target)->GetHandle() : Handle{}) {}
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const {
        Referable* target = HandleTable::Resolve(handle);
        return target ? static_cast<T*>(target) : nullptr;
    }
    T* operator->() const {
        T* target = Get();
        assert(target && "Ref used while its target is dead or null");
        return target;
    }
    T& operator*() const {
        T* target = Get();
        assert(target && "Ref used while its target is dead or null");
        return *target;
    }
    explicit operator bool() const { return Get() != nullptr; }

    Handle GetHandle() const { return handle; }
    void Reset() { handle = {}; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.handle == b.handle; }
    friend bool operator!=(const Ref& a, const Ref& b) { return !(a == b); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return !a; }
    friend bool operator!=(const Ref& a, std::nullptr_t) { return static_cast<bool>(a); }

private:
    Handle handle;
};

}  // namespace Engine
