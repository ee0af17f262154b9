#pragma once
// Event<Args...>: a multicast callback.
//
// - Listeners are called in the order they were added; adding the same owner and handler twice
//   registers it twice, and Remove takes away the last such registration.
// - A raise works on the list as it was when the raise began: a listener added during the raise
//   is first called at the next raise; one removed during the raise is still called in this one
//   (and in any raise already running) and never again. Raises may nest.
// - A listener whose owner is a scene thing (a component or object) that has been destroyed is
//   skipped and dropped.
// Listeners live in stable heap nodes so that a raise never touches a moved handler, and the
// list is only compacted when no raise is running.
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/Handle.h"

namespace Engine {

template <typename... Args>
class Event {
public:
    template <typename T>
    void Add(T* owner, void (T::*method)(Args...)) {
        Insert(owner, MethodKey(method), [owner, method](Args... args) { (owner->*method)(args...); });
    }

    template <typename T>
    void Remove(T* owner, void (T::*method)(Args...)) {
        Erase(owner, MethodKey(method));
    }

    // A free handler tied to an owner (may be null: never skipped). `key` tells handlers of one
    // owner apart for Remove; RemoveOwner drops them all.
    template <typename O, typename F>
    void Add(O* owner, F&& handler, const void* key = nullptr) {
        Insert(owner, PointerKey(key), std::function<void(Args...)>(std::forward<F>(handler)));
    }

    template <typename O>
    void Remove(O* owner, const void* key) {
        Erase(owner, PointerKey(key));
    }

    void RemoveOwner(const void* owner) {
        for (auto& listener : listeners)
            if (listener->owner == owner) MarkRemoved(*listener);
        CompactIfIdle();
    }

    void Clear() {
        for (auto& listener : listeners) MarkRemoved(*listener);
        CompactIfIdle();
    }

    void Raise(Args... args) {
        const uint64_t serial = ++raiseSerial;
        const size_t count = listeners.size();
        ++depth;
        struct DepthGuard {
            Event* event;
            ~DepthGuard() {
                if (--event->depth == 0) event->Compact();
            }
        } guard{this};
        for (size_t i = 0; i < count; ++i) {
            Listener* listener = listeners[i].get();
            if (listener->addedAt >= serial || listener->removedAt < serial) continue;
            if (listener->tracked && !HandleTable::IsAlive(listener->ownerHandle)) {
                MarkRemoved(*listener);
                continue;
            }
            listener->handler(args...);
        }
    }

    // Listeners that a raise starting now would call.
    size_t ListenerCount() const {
        size_t n = 0;
        for (const auto& listener : listeners)
            if (listener->removedAt == NOT_REMOVED &&
                (!listener->tracked || HandleTable::IsAlive(listener->ownerHandle)))
                ++n;
        return n;
    }

private:
    using Key = std::array<unsigned char, 2 * sizeof(void*)>;
    static constexpr uint64_t NOT_REMOVED = UINT64_MAX;

    struct Listener {
        const void* owner;
        Handle ownerHandle;
        bool tracked;
        Key key;
        std::function<void(Args...)> handler;
        uint64_t addedAt;
        uint64_t removedAt = NOT_REMOVED;
    };

    template <typename M>
    static Key MethodKey(M method) {
        static_assert(sizeof(M) <= sizeof(Key), "member pointer too large for an event key");
        Key key{};
        std::memcpy(key.data(), &method, sizeof(M));
        return key;
    }

    static Key PointerKey(const void* pointer) {
        Key key{};
        std::memcpy(key.data(), &pointer, sizeof(pointer));
        key.back() = 1;  // never equal to a member-pointer key
        return key;
    }

    template <typename O>
    void Insert(O* owner, const Key& key, std::function<void(Args...)> handler) {
        auto listener = std::make_unique<Listener>();
        listener->owner = static_cast<const void*>(owner);
        if constexpr (std::is_base_of_v<Referable, O>) {
            listener->tracked = owner != nullptr;
            if (owner) listener->ownerHandle = owner->GetHandle();
        } else {
            listener->tracked = false;
        }
        listener->key = key;
        listener->handler = std::move(handler);
        listener->addedAt = raiseSerial;
        listeners.push_back(std::move(listener));
    }

    template <typename O>
    void Erase(O* owner, const Key& key) {
        const void* ownerKey = static_cast<const void*>(owner);
        for (size_t i = listeners.size(); i-- > 0;) {
            Listener& listener = *listeners[i];
            if (listener.removedAt == NOT_REMOVED && listener.owner == ownerKey && listener.key == key) {
                MarkRemoved(listener);
                break;
            }
        }
        CompactIfIdle();
    }

    void MarkRemoved(Listener& listener) {
        if (listener.removedAt == NOT_REMOVED) listener.removedAt = raiseSerial;
        dirty = true;
    }

    void CompactIfIdle() {
        if (depth == 0) Compact();
    }

    void Compact() {
        if (!dirty) return;
        dirty = false;
        std::erase_if(listeners, [](const std::unique_ptr<Listener>& listener) {
            return listener->removedAt != NOT_REMOVED ||
                   (listener->tracked && !HandleTable::IsAlive(listener->ownerHandle));
        });
    }

    std::vector<std::unique_ptr<Listener>> listeners;
    uint64_t raiseSerial = 0;
    int depth = 0;
    bool dirty = false;
};

}  // namespace Engine
