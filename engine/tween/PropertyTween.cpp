/*
 * Moves one value from a start to an end: part of a transform, a colour or alpha, or whatever a
 * getter and setter reach. Capture fixes both ends; Render and Rewind then go through Apply, which
 * eases the progress and writes the blend, so Apply depends on an earlier successful Capture.
 * Rotations keep their own pair of quaternions, while other values travel as a Vec4 through Read
 * and Write. Failures come back as false, which Render and Rewind turn into the killed flag.
 */
#include "engine/tween/PropertyTween.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/Tintable.h"

namespace Engine {
namespace {

// A null reference passes through dynamic_cast as null, so callers need only one check.
Tintable* TintOf(const Ref<Component>& component) { return dynamic_cast<Tintable*>(component.Get()); }

}  // namespace

bool PropertyTween::Capture() {
    Object* object = target.GetObject();
    if (NeedsObject() && !object) return false;
    if (property == TweenProperty::Color || property == TweenProperty::Alpha) {
        // The object is non-null here: only the Value kind gets past the check above without one.
        // The tintable must be stored before Read runs below, as Read reaches the colour through
        // tint.
        Tintable* tintable = object->GetComponent<Tintable>();
        if (!tintable) {
            Log::Warning("colour tween on '" + object->GetName() + "': the object has nothing to tint");
            return false;
        }
        tint = Ref<Component>(dynamic_cast<Component*>(tintable));
    }
    if (IsRotation()) {
        startRotation = hasFrom ? fromRotation : ReadRotation(*object);
        // Slerp takes the short way and cannot tell 360 degrees from none, so a relative Euler end
        // keeps its angles. From (0, 30, 0) with end (0, 360, 0), an eased progress of 0.5 gives
        // (0, 210, 0).
        turnThroughAngles = eulerEnd && relative;
        if (turnThroughAngles) {
            startEuler = QuatToEuler(startRotation);
            finalRotation = EulerToQuat(startEuler + endEuler);
        } else {
            const Quat goal = eulerEnd ? EulerToQuat(endEuler) : endRotation;
            // Multiplying on the right turns about the start's own axes; normalizing keeps the
            // product at unit length.
            finalRotation = relative ? glm::normalize(startRotation * goal) : goal;
        }
        return true;
    }
    // A From value skips Read, so a getter is not called, and a relative end counts from it: from
    // 5 with end 3 finishes at 8, whatever the current value.
    if (hasFrom) startValue = from;
    else if (!Read(startValue)) return false;
    endValue = relative ? startValue + end : end;
    return true;
}

void PropertyTween::Render(double local, bool atEnd, bool) {
    int loop;
    double progress;
    bool backward;
    Split(local, atEnd, loop, progress, backward);
    if (!Apply(progress)) killed = true;
}

void PropertyTween::Rewind(bool restoreValues) {
    // Before a capture the start fields hold their defaults, so restoring then would write zeros
    // or the identity rotation.
    if (restoreValues && captured && !Dead() && !Apply(0.0)) killed = true;
    TweenNode::Rewind(restoreValues);
}

bool PropertyTween::Apply(double progress) {
    // The ends bypass the blend below because, in floats, start + (end - start) can miss end by a
    // rounding step. In between, eased may pass 1: at 1.1, a move from 2 to 12 writes 13.
    const float eased = progress >= 1.0 ? 1.0f : progress <= 0.0 ? 0.0f : Evaluate(ease, static_cast<float>(progress));
    if (IsRotation()) {
        Object* object = target.GetObject();
        if (!object) return false;
        Quat rotation;
        if (progress >= 1.0) rotation = finalRotation;
        else if (progress <= 0.0) rotation = startRotation;
        else if (turnThroughAngles) rotation = EulerToQuat(startEuler + endEuler * eased);
        else rotation = glm::slerp(startRotation, finalRotation, eased);
        WriteRotation(*object, rotation);
        return true;
    }
    if (progress >= 1.0) return Write(endValue);
    if (progress <= 0.0) return Write(startValue);
    return Write(startValue + (endValue - startValue) * eased);
}

Quat PropertyTween::ReadRotation(Object& object) const {
    return property == TweenProperty::Rotation ? object.GetTransform().Rotation()
                                               : object.GetTransform().LocalRotation();
}

void PropertyTween::WriteRotation(Object& object, const Quat& rotation) const {
    if (property == TweenProperty::Rotation) object.GetTransform().SetRotation(rotation);
    else object.GetTransform().SetLocalRotation(rotation);
}

bool PropertyTween::Read(Vec4& value) {
    if (property == TweenProperty::Value) {
        try {
            // An empty std::function throws too, so a missing getter is logged and reported as a
            // failure.
            value = get();
            return true;
        } catch (const std::exception& error) {
            Log::Error(std::string("tween getter failed: ") + error.what());
        } catch (...) {
            Log::Error("tween getter failed with an unknown error");
        }
        return false;
    }
    Object* object = target.GetObject();
    if (!object) return false;
    const Transform& transform = object->GetTransform();
    switch (property) {
        case TweenProperty::Position: value = Vec4(transform.Position(), 0.0f); return true;
        case TweenProperty::LocalPosition: value = Vec4(transform.LocalPosition(), 0.0f); return true;
        // A single number travels in x, where Write picks it up.
        case TweenProperty::PositionAxis: value = Vec4(transform.Position()[axis], 0, 0, 0); return true;
        case TweenProperty::LocalPositionAxis: value = Vec4(transform.LocalPosition()[axis], 0, 0, 0); return true;
        case TweenProperty::LocalScale: value = Vec4(transform.LocalScale(), 0.0f); return true;
        case TweenProperty::Color:
        case TweenProperty::Alpha: {
            Tintable* tintable = TintOf(tint);
            if (!tintable) return false;
            const Vec4 color = tintable->GetColor();
            value = property == TweenProperty::Color ? color : Vec4(color.a, 0, 0, 0);
            return true;
        }
        default: return false;
    }
}

bool PropertyTween::Write(const Vec4& value) {
    if (property == TweenProperty::Value) {
        try {
            set(value);
            return true;
        } catch (const std::exception& error) {
            Log::Error(std::string("tween setter failed: ") + error.what());
        } catch (...) {
            Log::Error("tween setter failed with an unknown error");
        }
        return false;
    }
    Object* object = target.GetObject();
    if (!object) return false;
    Transform& transform = object->GetTransform();
    switch (property) {
        case TweenProperty::Position: transform.SetPosition(Vec3(value)); return true;
        case TweenProperty::LocalPosition: transform.SetLocalPosition(Vec3(value)); return true;
        case TweenProperty::PositionAxis: {
            // Reading the live position lets the other two axes keep what something else, such as
            // a second axis tween, gave them.
            Vec3 position = transform.Position();
            position[axis] = value.x;
            transform.SetPosition(position);
            return true;
        }
        case TweenProperty::LocalPositionAxis: {
            Vec3 position = transform.LocalPosition();
            position[axis] = value.x;
            transform.SetLocalPosition(position);
            return true;
        }
        case TweenProperty::LocalScale: transform.SetLocalScale(Vec3(value)); return true;
        case TweenProperty::Color:
        case TweenProperty::Alpha: {
            Tintable* tintable = TintOf(tint);
            if (!tintable) return false;
            if (property == TweenProperty::Color) {
                tintable->SetColor(value);
            } else {
                // The colour is read afresh for the same reason: only alpha belongs to this tween.
                Vec4 color = tintable->GetColor();
                color.a = value.x;
                tintable->SetColor(color);
            }
            return true;
        }
        default: return false;
    }
}

}  // namespace Engine
