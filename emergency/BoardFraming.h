#pragma once
// BoardFraming: where the puzzle camera stands so that a whole area of the board shows on the
// screen, clear of the HUD, as large as the screen allows.
//
// The camera keeps its tilt: it looks along the board (+z), pitched down, without yaw or roll.
// Only its height and its place along the board change, so every screen shape (a tall phone,
// a tablet, a resized window) gets the board at the same angle, just nearer or farther.
//
// The fit works on a box of world points (the area's slot corners, at the ground and at roof
// height). For a fixed tilt each screen edge is a linear condition on the camera's height and
// z, so the lowest camera that keeps every point inside is found exactly, without iterating.
#include <optional>
#include <vector>

#include "engine/core/Math.h"

namespace GAME::Scripts {

class CarSlotsBrain;

namespace BoardFraming {

// The part of the screen the board may use, in normalised device units (-1 to 1): the board's
// points stay within [-side, side] across and [bottom, top] up.
struct Window {
    float side = 1.0f;
    float bottom = -1.0f;
    float top = 1.0f;
};

// The window left by margins in pixels: `sides` at the left and right, `bottom` and `top`.
Window WindowFromMargins(Engine::Vec2i viewport, float sides, float bottom, float top);

// The camera position that frames every point, looking along `forward` (in the y-z plane,
// pointing down and along +z) with the vertical field of view in degrees at the aspect
// (width / height). Across, the points are centred; up and down, they sit in the middle of
// whatever room is left over. Empty when the tilt or the window leave no way to frame them.
std::optional<Engine::Vec3> Fit(const std::vector<Engine::Vec3>& points, Engine::Vec3 forward, float fieldOfView,
                                float aspect, const Window& window);

// The corners of every slot of the area (half a row and half a column around each slot's
// centre), on the ground and `height` above it, with `margin` more on every side.
std::vector<Engine::Vec3> AreaBox(const CarSlotsBrain& area, float height, float margin);

}  // namespace BoardFraming
}  // namespace GAME::Scripts
