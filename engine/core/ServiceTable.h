#pragma once
// ServiceTable: how the engine's modules reach the running app's services (its clock, assets,
// physics world, sound device...) without knowing the app, which sits above them all and fills
// the table. One table is current at a time, the running app's:
//   if (auto* physics = ServiceTable::Find<PhysicsWorld>()) physics->Add(*this);
//   const double delta = ServiceTable::Get<Clock>().DeltaTime();
// With no app running no table is current and Find returns null, so what can do without a
// service (a sound source, a collider) does nothing; Get is for what cannot.
#include <cassert>
#include <utility>
#include <vector>

namespace Engine {

class ServiceTable {
public:
    ServiceTable() = default;
    ServiceTable(const ServiceTable&) = delete;
    ServiceTable& operator=(const ServiceTable&) = delete;

    // The service of its type from now on; the table holds a reference, the owner keeps it alive.
    template <typename T>
    void Provide(T& service) {
        for (Entry& entry : entries)
            if (entry.key == Key<T>()) {
                entry.service = &service;
                return;
            }
        entries.push_back({Key<T>(), &service});
    }
    template <typename T>
    T* Lookup() const {
        for (const Entry& entry : entries)
            if (entry.key == Key<T>()) return static_cast<T*>(entry.service);
        return nullptr;
    }

    // Makes the table current (null: none); returns the one it replaces, for the owner to put
    // back when it goes.
    static ServiceTable* MakeCurrent(ServiceTable* table) { return std::exchange(current, table); }
    // Whether an app is running.
    static bool HasCurrent() { return current != nullptr; }
    // The current table's service of that type; null when no table is current or it has none.
    template <typename T>
    static T* Find() {
        return current ? current->Lookup<T>() : nullptr;
    }
    template <typename T>
    static T& Get() {
        T* service = Find<T>();
        assert(service && "no running app provides this service");
        return *service;
    }

private:
    struct Entry {
        const void* key;
        void* service;
    };
    // One address per service type names it; no type information is needed at run time.
    template <typename T>
    static const void* Key() {
        static char key = 0;
        return &key;
    }

    static inline ServiceTable* current = nullptr;
    std::vector<Entry> entries;
};

}  // namespace Engine
