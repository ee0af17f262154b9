#pragma once
// VisualChanges: one count for all that a frame shows. Whatever changes how the next frame would
// look marks it where the change is made: a transform's setter, a text or a colour set, a
// component enabled or disabled, a tween, clip or routine that ran. The app draws a frame only
// when the count moved since the frame it drew last (or the framebuffer changed), so a change
// made anywhere is never missed, and a still screen costs no drawing. Like the scene, it belongs
// to the thread that runs the frames.
#include <cstdint>

namespace Engine {

class VisualChanges {
public:
    static void Mark() { ++count; }
    static uint64_t Count() { return count; }
    // Sets a field that the frame shows, marking only a change: setters called every frame with
    // the same value draw nothing.
    template <typename T>
    static void Set(T& field, const T& value) {
        if (field == value) return;
        field = value;
        Mark();
    }

private:
    static inline uint64_t count = 0;
};

}  // namespace Engine
