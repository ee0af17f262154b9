#pragma once
// Manager<T, SLOT>: the base of a manager from a folder above core that GameBrain brings up at
// start-up in its slot, between core's own managers (see GameBrain::Awake). Core names the slot,
// never the type: GameBrain finds the manager by its IManager face.
#include "core/Singleton.h"

namespace Quillmoor::Core {

enum class ManagerSlot { Sound, UI };

class IManager {
public:
    virtual ~IManager() = default;
    virtual ManagerSlot Slot() const = 0;
    virtual void BringUp() = 0;
};

// T has InitializeBrain().
template <typename T, ManagerSlot SLOT>
class Manager : public Helpers::Singleton<T>, public IManager {
public:
    ManagerSlot Slot() const final { return SLOT; }
    // Through Instance(), as with core's managers: from now on the accessor keeps this one.
    void BringUp() final { T::Instance()->InitializeBrain(); }
};

}  // namespace Quillmoor::Core
