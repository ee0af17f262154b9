/*
 * Carries a component's own switches over to its object and scene. Turning it on goes through the
 * object's WakeComponent, turning it off stops its routines and runs OnDisable, and routine calls
 * are handed to the scene's runner under this component's name. These calls need an owner, which
 * Object::Attach sets.
 */
#include "engine/scene/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

namespace Engine {

Transform& Component::GetTransform() const { return owner->GetTransform(); }

bool Component::IsActiveAndEnabled() const {
    return enabled && !markedDestroyed && owner && owner->ActiveInHierarchy() && !owner->IsDestroyed();
}

void Component::SetEnabled(bool value) {
    if (enabled == value) return;
    enabled = value;
    Scene& scene = owner->GetScene();
    scene.NoteActivation();
    if (value) {
        owner->WakeComponent(*this);
    } else if (enableNotified) {
        // Cleared before the hook runs, so a change made inside OnDisable cannot run it a second
        // time.
        enableNotified = false;
        scene.Routines().StopAll(*this);
        scene.Invoke(*this, &Component::OnDisable, "OnDisable");
    }
}

RoutineId Component::StartRoutine(Routine routine) {
    if (!IsActiveAndEnabled()) return 0;
    return owner->GetScene().Routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) { owner->GetScene().Routines().Stop(id); }

void Component::StopAllRoutines() { owner->GetScene().Routines().StopAll(*this); }

std::string Component::TypeName() const { return TypeName(typeid(*this)); }

std::string Component::TypeName(const std::type_info& type) {
    const char* mangled = type.name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    // __cxa_demangle allocates its result with malloc; on failure this frees null, which does
    // nothing.
    std::free(demangled);
    const size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace Engine
