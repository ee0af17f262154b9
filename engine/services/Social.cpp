/*
 * Initialising the service does no more than set its flag.
 */
#include "engine/services/Social.h"

namespace Engine {

void Social::Initialize() { initialized = true; }

}  // namespace Engine
