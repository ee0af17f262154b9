/*
 * Compares each renderer with its record from the frame before, and the frame's members with those
 * the buffer was last made of.
 */
#include "engine/render/RestingBatch.h"

namespace Engine {

void RestingBatch::Begin(uint64_t value) {
    frame = value;
    members.clear();
}

bool RestingBatch::Rests(uint64_t renderer, uint64_t changeCount, const Vec4& tint, bool morphing) {
    auto [it, added] = seen.try_emplace(renderer, Seen{changeCount, tint, frame});
    const Seen& before = it->second;
    // A renderer skipped for a frame fails the frame test: last seen in 7, it does not rest in 9.
    const bool still = !added && before.frame + 1 == frame && before.changeCount == changeCount && before.tint == tint;
    it->second = {changeCount, tint, frame};
    return still && !morphing;
}

bool RestingBatch::Stale() {
    if (madeAny && members == made) return false;
    made = members;
    madeAny = true;
    return true;
}

void RestingBatch::Forget(uint64_t unseenFrames) {
    std::erase_if(seen, [&](const auto& entry) { return frame - entry.second.frame > unseenFrames; });
}

void RestingBatch::Clear() {
    made.clear();
    madeAny = false;
}

}  // namespace Engine
