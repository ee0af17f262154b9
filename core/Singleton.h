#pragma once
// Singleton<T>: the single-instance accessor of the game's managers. Instance() finds the one
// active component of type T in the scene and keeps it until it is destroyed; it never creates
// one. A search that finds nothing is not remembered, so the next call searches again.
#include <mutex>

#include "engine/app/App.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Scene.h"

namespace Quillmoor::Helpers {

template <typename T>
class SingleInstance {
public:
    static T* Find() {
        std::lock_guard<std::mutex> guard(Lock());
        T* found = Cached().Get();
        if (!found) {
            found = Engine::App::HasCurrent() ? Engine::App::Current().GetScene().template FindObjectOfType<T>() : nullptr;
            Cached() = Engine::Ref<T>(found);
        }
        return found;
    }

private:
    static std::mutex& Lock() {
        static std::mutex lock;
        return lock;
    }
    static Engine::Ref<T>& Cached() {
        static Engine::Ref<T> instance;
        return instance;
    }
};

template <typename T>
class Singleton : public Engine::Component {
public:
    static T* Instance() { return SingleInstance<T>::Find(); }
};

}  // namespace Quillmoor::Helpers
