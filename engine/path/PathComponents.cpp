/*
 * Registers the path module's component type by passing the registry to CurvePath::Bind.
 */
#include "engine/path/PathComponents.h"

#include "engine/path/CurvePath.h"

namespace Engine {

void RegisterPathComponents(ComponentRegistry& registry) {
    CurvePath::Bind(registry);
}

}  // namespace Engine
