#pragma once
// How a Shown field of a UI component reads from a template: as its value does (once per
// template where the value would be), and setting it marks the frame to be drawn. Every Bind
// that names a Shown field includes it.
#include "engine/assets/ComponentRegistry.h"
#include "engine/ui/Shown.h"

namespace Engine {

template <typename T>
struct FieldReader<Shown<T>> {
    static T Read(const DataReader& r, const SpawnContext& context) { return FieldReader<T>::Read(r, context); }
};
template <typename T>
struct ReadOnceField<Shown<T>> : ReadOnceField<T> {};

}  // namespace Engine
