#pragma once
// Tween handles: how game code holds a tween, a sequence or a delayed call. A handle is an id,
// looked up in the current runner at each use; it reads dead once the thing has completed or
// was killed (or its target was destroyed), and every call on a dead handle does nothing.
//
// The setters are fluent and meant for building, before the first advance:
//   Tweens::MoveLocal(car, {0, 0, 4}, 0.3f).SetEase(Ease::OutBack).SetDelay(0.1f).OnComplete([] {...});
#include <cstdint>
#include <functional>

#include "engine/core/Math.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenNode.h"

namespace Engine {

class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(uint64_t id) : id(id) {}

    uint64_t Id() const { return id; }
    // Not yet completed nor killed.
    bool IsActive() const;
    // Active and not paused.
    bool IsPlaying() const;
    // Time played after the delay, over all loops; 0 once dead.
    double Elapsed() const;
    // All loops without the delay (infinite for endless loops); 0 once dead.
    double Duration() const;
    // Stops where it is (no OnComplete); with `complete`, first jumps to the end and runs the
    // callbacks on the way, OnComplete included.
    void Kill(bool complete = false) const;
    // Only for tweens and sequences on their own: a part follows its sequence.
    void Pause() const;
    void Play() const;

    explicit operator bool() const { return IsActive(); }
    friend bool operator==(const TweenHandle& a, const TweenHandle& b) { return a.id == b.id; }

protected:
    TweenNode* Node() const;

    uint64_t id = 0;
};

template <typename Self>
class TweenBuilder : public TweenHandle {
public:
    using TweenHandle::TweenHandle;

    Self& SetDelay(float seconds) {
        if (TweenNode* node = Node()) node->delay = seconds > 0.0f ? seconds : 0.0;
        return Me();
    }
    // `count` plays; -1 for endless. Restart jumps back to the start, Yoyo runs back and forth.
    Self& SetLoops(int count, LoopType type = LoopType::Restart) {
        if (TweenNode* node = Node()) {
            node->loops = count < 0 ? TweenNode::INFINITE_LOOPS : (count == 0 ? 1 : count);
            node->loopType = type;
        }
        return Me();
    }
    // Runs on real time, also while the game's time scale is 0 (a pause screen).
    Self& SetUnscaledTime(bool unscaled = true) {
        if (TweenNode* node = Node()) node->unscaled = unscaled;
        return Me();
    }
    // False for a tween that changes nothing on screen (a sound's volume, a countdown): the
    // frames it runs in are then drawn only if something else changed.
    Self& SetVisual(bool visual) {
        if (TweenNode* node = Node()) node->visual = visual;
        return Me();
    }
    Self& OnStart(std::function<void()> callback) {
        if (TweenNode* node = Node()) node->onStart = std::move(callback);
        return Me();
    }
    Self& OnUpdate(std::function<void()> callback) {
        if (TweenNode* node = Node()) node->onUpdate = std::move(callback);
        return Me();
    }
    Self& OnComplete(std::function<void()> callback) {
        if (TweenNode* node = Node()) node->onComplete = std::move(callback);
        return Me();
    }

protected:
    Self& Me() { return static_cast<Self&>(*this); }
};

class Tween : public TweenBuilder<Tween> {
public:
    using TweenBuilder::TweenBuilder;

    Tween& SetEase(Ease ease);
    // The end is added to the start value (for an Euler rotation: turned through, so a
    // relative (0, 360, 0) spins once round).
    Tween& SetRelative(bool relative = true);
    // Starts from this value instead of the current one; it is set when the tween starts. Give
    // as many numbers as the tween's value has (Euler degrees or a quaternion for rotations).
    Tween& From(float value);
    Tween& From(const Vec2& value);
    Tween& From(const Vec3& value);
    Tween& From(const Vec4& value);
    Tween& From(const Quat& rotation);

private:
    Tween& FromValue(const Vec4& value, int width);
};

}  // namespace Engine
