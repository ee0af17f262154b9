/*
 * Resolves a handle's id at each use, so a handle may outlive its tween: queries then answer false
 * or 0, and setters just return the handle. The Tween setters act only on PropertyTween nodes,
 * storing settings that the node reads when it captures its start or applies a value.
 */
#include "engine/tween/Tween.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/tween/PropertyTween.h"
#include "engine/tween/TweenRunner.h"

namespace Engine {

TweenNode* TweenHandle::Node() const {
    TweenRunner* runner = TweenRunner::Current();
    // Id 0 is the default, empty handle and is not looked up.
    return runner && id ? runner->Find(id) : nullptr;
}

bool TweenHandle::IsActive() const { return Node() != nullptr; }

bool TweenHandle::IsPlaying() const {
    const TweenNode* node = Node();
    return node && !node->paused;
}

double TweenHandle::Elapsed() const {
    const TweenNode* node = Node();
    return node ? node->Elapsed() : 0.0;
}

double TweenHandle::Duration() const {
    const TweenNode* node = Node();
    return node ? node->Span() : 0.0;
}

void TweenHandle::Kill(bool complete) const {
    if (TweenRunner* runner = TweenRunner::Current()) runner->Kill(id, complete);
}

void TweenHandle::Pause() const {
    if (TweenNode* node = Node()) node->paused = true;
}

void TweenHandle::Play() const {
    if (TweenNode* node = Node()) node->paused = false;
}

Tween& Tween::SetEase(Ease ease) {
    // Apply reads the ease at each placement, so a change also affects a running tween from its
    // next one.
    if (auto* node = dynamic_cast<PropertyTween*>(Node())) node->ease = ease;
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    // Capture alone reads this flag, so setting it after the start does not alter the ends already
    // taken.
    if (auto* node = dynamic_cast<PropertyTween*>(Node())) node->relative = relative;
    return *this;
}

// Each overload pads to a Vec4 and passes on how many numbers were really given.
Tween& Tween::From(float value) { return FromValue(Vec4(value, 0, 0, 0), 1); }
Tween& Tween::From(const Vec2& value) { return FromValue(Vec4(value, 0, 0), 2); }
Tween& Tween::From(const Vec3& value) { return FromValue(Vec4(value, 0), 3); }
Tween& Tween::From(const Vec4& value) { return FromValue(value, 4); }

Tween& Tween::From(const Quat& rotation) {
    auto* node = dynamic_cast<PropertyTween*>(Node());
    if (!node) return *this;
    if (!node->IsRotation()) {
        Log::Error("From with a rotation on a tween that is not a rotation");
        return *this;
    }
    node->hasFrom = true;
    // Slerp expects unit quaternions.
    node->fromRotation = glm::normalize(rotation);
    return *this;
}

Tween& Tween::FromValue(const Vec4& value, int width) {
    auto* node = dynamic_cast<PropertyTween*>(Node());
    if (!node) return *this;
    if (node->IsRotation()) {
        if (width != 3) {
            Log::Error("From of a rotation takes Euler degrees (3 numbers) or a quaternion");
            return *this;
        }
        node->hasFrom = true;
        node->fromRotation = EulerToQuat(Vec3(value));
        return *this;
    }
    // A mismatch leaves hasFrom untouched: a Vec3 given to a one-number tween is logged, and its
    // start is chosen as if From had not been called.
    if (width != node->width) {
        Log::Error("From with " + std::to_string(width) + " numbers on a tween of " + std::to_string(node->width));
        return *this;
    }
    node->hasFrom = true;
    node->from = value;
    return *this;
}

}  // namespace Engine
