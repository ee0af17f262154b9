#pragma once
// PropertyTween: the node of one tween of a value: a transform's position (world or local, whole
// or one axis), rotation (world or local), local scale, the colour or alpha of the target's
// first Tintable, or any value reached through a getter and a setter. Values are kept as Vec4
// (the first `width` components count); rotations as quaternions.
//
// At its start it takes the current value (unless a From value was given) and, for a relative
// tween, adds the end to it. Each placement sets the value at the eased progress; the ends are
// set exactly, so the last frame shows the end value bit for bit.
#include <functional>

#include "engine/core/Math.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenNode.h"

namespace Engine {

class Component;
class Object;

enum class TweenProperty {
    Position,
    LocalPosition,
    PositionAxis,
    LocalPositionAxis,
    Rotation,
    LocalRotation,
    LocalScale,
    Color,
    Alpha,
    Value,
};

class PropertyTween final : public TweenNode {
public:
    TweenProperty property = TweenProperty::Value;
    int axis = 0;   // the axis kinds: 0, 1, 2 for x, y, z
    int width = 1;  // components of the value; rotations use endEuler or endRotation instead
    double duration = 0.0;
    Ease ease = Ease::OutQuad;
    bool relative = false;
    Vec4 end{0.0f};
    // Rotations: the end as Euler degrees (then a relative tween turns through the angles, so
    // it can spin past half a turn) or as a quaternion.
    bool eulerEnd = false;
    Vec3 endEuler{0.0f};
    Quat endRotation = IdentityQuat();
    bool hasFrom = false;
    Vec4 from{0.0f};
    Quat fromRotation = IdentityQuat();
    std::function<Vec4()> get;
    std::function<void(const Vec4&)> set;

    double LoopDuration() const override { return duration; }
    void Rewind(bool restoreValues) override;
    bool IsRotation() const { return property == TweenProperty::Rotation || property == TweenProperty::LocalRotation; }
    bool NeedsObject() const { return property != TweenProperty::Value; }
    // Back to a fresh node, for reuse.
    void Reset() { *this = PropertyTween(); }

protected:
    bool Capture() override;
    void Render(double local, bool atEnd, bool silent) override;

private:
    // Shows the value at `progress` (0..1 of a loop); false when the target is gone or a
    // getter or setter threw (the node is then killed).
    bool Apply(double progress);
    bool Read(Vec4& value);
    bool Write(const Vec4& value);
    Quat ReadRotation(Object& object) const;
    void WriteRotation(Object& object, const Quat& rotation) const;

    Vec4 startValue{0.0f};
    Vec4 endValue{0.0f};
    Quat startRotation = IdentityQuat();
    Quat finalRotation = IdentityQuat();
    bool turnThroughAngles = false;
    Vec3 startEuler{0.0f};
    Ref<Component> tint;  // the colour kinds: the Tintable taken at the start
};

}  // namespace Engine
