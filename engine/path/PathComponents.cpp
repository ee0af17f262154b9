#include "engine/path/PathComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/path/CurvePath.h"

namespace Engine {

void RegisterPathComponents(ComponentRegistry& registry) {
    registry.Register<CurvePath>("CurvePath").Field("points", &CurvePath::points).Field("closed", &CurvePath::closed);
}

}  // namespace Engine
