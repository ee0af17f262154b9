/*
 * Turns builder calls into nodes in the current runner and returns handles made from their ids.
 * The property builders go through Make, which sets property, width and duration, and then add the
 * end value. No start value is read here: the node takes it when it first starts.
 */
#include "engine/tween/Tweens.h"

#include <cassert>

#include "engine/core/Log.h"
#include "engine/tween/TweenRunner.h"

namespace Engine::Tweens {
namespace {

TweenRunner& Runner() {
    TweenRunner* runner = TweenRunner::Current();
    assert(runner && "tweens need a running app");
    return *runner;
}

PropertyTween& Make(const TweenTarget& target, TweenProperty property, int width, float duration) {
    // The warning does not stop the build: the node is still made and its handle returned.
    if (!target.IsBound() && property != TweenProperty::Value)
        Log::Warning("a tween of a transform or colour needs a target: it will not run");
    PropertyTween& node = Runner().CreateProperty(target);
    node.property = property;
    node.width = width;
    // Zero, negative and NaN durations all fail the comparison and become 0.
    node.duration = duration > 0.0f ? duration : 0.0;
    return node;
}

Tween Vector(const TweenTarget& target, TweenProperty property, const Vec3& end, float duration) {
    PropertyTween& node = Make(target, property, 3, duration);
    node.end = Vec4(end, 0.0f);
    return Tween(node.id);
}

Tween Axis(const TweenTarget& target, TweenProperty property, int axis, float end, float duration) {
    assert(axis >= 0 && axis < 3);
    PropertyTween& node = Make(target, property, 1, duration);
    // Clamps where asserts are compiled out: an axis of 5 becomes 2 and -1 becomes 0.
    node.axis = axis < 0 ? 0 : axis > 2 ? 2 : axis;
    node.end = Vec4(end, 0, 0, 0);
    return Tween(node.id);
}

// Exactly one of `euler` and `end` is set: `end` is read only when `euler` is null. Euler angles
// are stored as given, while a quaternion is normalised first.
Tween Rotation(const TweenTarget& target, TweenProperty property, const Vec3* euler, const Quat* end, float duration) {
    PropertyTween& node = Make(target, property, 4, duration);
    node.eulerEnd = euler != nullptr;
    if (euler) node.endEuler = *euler;
    else node.endRotation = glm::normalize(*end);
    return Tween(node.id);
}

}  // namespace

Tween Move(const TweenTarget& target, const Vec3& end, float duration) {
    return Vector(target, TweenProperty::Position, end, duration);
}

Tween MoveLocal(const TweenTarget& target, const Vec3& end, float duration) {
    return Vector(target, TweenProperty::LocalPosition, end, duration);
}

Tween MoveAxis(const TweenTarget& target, int axis, float end, float duration) {
    return Axis(target, TweenProperty::PositionAxis, axis, end, duration);
}

Tween MoveLocalAxis(const TweenTarget& target, int axis, float end, float duration) {
    return Axis(target, TweenProperty::LocalPositionAxis, axis, end, duration);
}

Tween Rotate(const TweenTarget& target, const Vec3& eulerDegrees, float duration) {
    // The address is of the caller's argument, which Rotation copies into the node before it
    // returns.
    return Rotation(target, TweenProperty::Rotation, &eulerDegrees, nullptr, duration);
}

Tween Rotate(const TweenTarget& target, const Quat& end, float duration) {
    return Rotation(target, TweenProperty::Rotation, nullptr, &end, duration);
}

Tween RotateLocal(const TweenTarget& target, const Vec3& eulerDegrees, float duration) {
    return Rotation(target, TweenProperty::LocalRotation, &eulerDegrees, nullptr, duration);
}

Tween RotateLocal(const TweenTarget& target, const Quat& end, float duration) {
    return Rotation(target, TweenProperty::LocalRotation, nullptr, &end, duration);
}

Tween Scale(const TweenTarget& target, const Vec3& end, float duration) {
    return Vector(target, TweenProperty::LocalScale, end, duration);
}

Tween Scale(const TweenTarget& target, float uniform, float duration) {
    return Scale(target, Vec3(uniform), duration);
}

Tween Color(const TweenTarget& target, const Vec4& end, float duration) {
    PropertyTween& node = Make(target, TweenProperty::Color, 4, duration);
    node.end = end;
    return Tween(node.id);
}

Tween Fade(const TweenTarget& target, float alpha, float duration) {
    PropertyTween& node = Make(target, TweenProperty::Alpha, 1, duration);
    // With width 1 the alpha travels in x, not in w as in a full colour.
    node.end = Vec4(alpha, 0, 0, 0);
    return Tween(node.id);
}

Tween ValueOfWidth(const TweenTarget& owner, int width, std::function<Vec4()> get,
                   std::function<void(const Vec4&)> set, const Vec4& end, float duration) {
    // What `get` and `set` capture must outlive the tween; with an empty owner, which Make allows
    // for Value, no target's death ends it first.
    PropertyTween& node = Make(owner, TweenProperty::Value, width, duration);
    node.get = std::move(get);
    node.set = std::move(set);
    node.end = end;
    return Tween(node.id);
}

Tween DelayedCall(const TweenTarget& owner, float seconds, std::function<void()> callback) {
    CallbackNode& node = Runner().CreateCallback(owner);
    node.delay = seconds > 0.0f ? seconds : 0.0;
    // A CallbackNode has no length, so its Total() is just the delay and completion is the moment
    // to call. With 0.5 seconds and frames of 0.2, the third step reaches 0.6, is clamped to 0.5
    // and fires; 0 or less fires at the first step.
    node.onComplete = std::move(callback);
    return Tween(node.id);
}

Sequence NewSequence(const TweenTarget& target) { return Sequence(Runner().CreateSequence(target).id); }

int KillAll(const TweenTarget& target, bool complete) { return Runner().KillAll(target, complete); }

}  // namespace Engine::Tweens
