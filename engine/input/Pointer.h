#pragma once
// Pointer: the primary button (mouse or first touch) as the frame sees it. Position in screen
// pixels, origin at the bottom left, y up.
#include "engine/core/Math.h"

namespace Engine {

class Pointer {
public:
    bool Pressed() const { return pressed; }    // went down this frame
    bool Held() const { return held; }          // is down
    bool Released() const { return released; }  // went up this frame
    Vec2 Position() const { return position; }

    // Platforms call these while polling; BeginFrame clears the per-frame edges.
    void BeginFrame() { pressed = released = false; }
    void Down(Vec2 at) {
        position = at;
        if (!held) pressed = true;
        held = true;
    }
    void MoveTo(Vec2 at) { position = at; }
    void Up(Vec2 at) {
        position = at;
        if (held) released = true;
        held = false;
    }

private:
    Vec2 position{0.0f};
    bool pressed = false;
    bool held = false;
    bool released = false;
};

}  // namespace Engine
