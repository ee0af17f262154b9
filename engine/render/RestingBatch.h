#pragma once
// RestingBatch: which renderers stood still since the frame drawn before, so that their vertices
// can go into one buffer in world space, made once and drawn without per-instance data; and
// whether that buffer still holds what this frame shows. A renderer rests while its transform's
// change count holds and it blends no morph; one that moves leaves the batch that frame and is
// drawn on its own, and joins again the frame after it stops. A tint that changes takes its
// renderer out the same way, so a renderer that pulses every frame never remakes the buffer.
// Members come in draw order; `run` counts the stretches of resting renderers between those
// drawn on their own, so the merged buffer keeps the order of the draws it stands for.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

class Mesh;

class RestingBatch {
public:
    struct Member {
        uint64_t renderer;
        const Mesh* mesh;
        uint64_t changeCount;
        Vec4 tint;
        uint32_t run;
        bool operator==(const Member&) const = default;
    };

    // Starts the plan of a frame (frames count up).
    void Begin(uint64_t frame);
    // Whether the renderer rests this frame; every renderer drawn is asked once per frame.
    bool Rests(uint64_t renderer, uint64_t changeCount, const Vec4& tint, bool morphing);
    void Add(const Member& member) { members.push_back(member); }
    // True when this frame's members are not those the buffer was last made of; they are then
    // taken as made.
    bool Stale();
    // Drops renderers not seen for this many frames, so the record does not grow.
    void Forget(uint64_t unseenFrames);
    // The buffer is gone: the next frame's members are stale whatever they are.
    void Clear();

private:
    struct Seen {
        uint64_t changeCount;
        Vec4 tint;
        uint64_t frame;
    };
    std::unordered_map<uint64_t, Seen> seen;
    std::vector<Member> members, made;
    uint64_t frame = 0;
    bool madeAny = false;
};

}  // namespace Engine
