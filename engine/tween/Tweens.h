#pragma once
// Tweens: the builders. Each makes a tween in the current runner (the App's, see TweenRunner)
// bound to its target and returns its handle; the tween makes its first step at the next
// advance (the same frame when built in an Update). The default ease is OutQuad.
//   Tweens::Move(car, {0, 0, 4}, 0.3f);                           // world position
//   Tweens::MoveLocalY(roof, 0.5f, 0.2f).SetLoops(2, LoopType::Yoyo);
//   Tweens::RotateLocal(wheel, Vec3(0, 360, 0), 1.0f).SetRelative().SetEase(Ease::Linear);
//   Tweens::Scale(popup, 1.0f, 0.25f).From(0.0f * Vec3(1)).SetEase(Ease::OutBack);
//   Tweens::Fade(image, 0.0f, 0.5f);                              // alpha of its Tintable
//   Tweens::Value<float>(this, [this] { return shown; }, [this](float v) { shown = v; }, 100.0f, 1.0f);
//   Tweens::DelayedCall(this, 0.5f, [this] { Next(); });
//   Tweens::KillAll(car);
// A target is an object or a component (a Ref, a pointer or a transform); the tween dies
// silently when it is destroyed. Value tweens and sequences may also be bound to nothing.
#include <functional>
#include <type_traits>

#include "engine/core/Math.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenTarget.h"

namespace Engine::Tweens {

Tween Move(const TweenTarget& target, const Vec3& end, float duration);
Tween MoveLocal(const TweenTarget& target, const Vec3& end, float duration);
// One axis of the position (0, 1, 2 for x, y, z); the other axes stay free for other tweens.
Tween MoveAxis(const TweenTarget& target, int axis, float end, float duration);
Tween MoveLocalAxis(const TweenTarget& target, int axis, float end, float duration);
inline Tween MoveX(const TweenTarget& target, float end, float duration) { return MoveAxis(target, 0, end, duration); }
inline Tween MoveY(const TweenTarget& target, float end, float duration) { return MoveAxis(target, 1, end, duration); }
inline Tween MoveZ(const TweenTarget& target, float end, float duration) { return MoveAxis(target, 2, end, duration); }
inline Tween MoveLocalX(const TweenTarget& target, float end, float duration) { return MoveLocalAxis(target, 0, end, duration); }
inline Tween MoveLocalY(const TweenTarget& target, float end, float duration) { return MoveLocalAxis(target, 1, end, duration); }
inline Tween MoveLocalZ(const TweenTarget& target, float end, float duration) { return MoveLocalAxis(target, 2, end, duration); }

// Rotations take the shorter way between start and end; Euler angles are in degrees.
Tween Rotate(const TweenTarget& target, const Vec3& eulerDegrees, float duration);
Tween Rotate(const TweenTarget& target, const Quat& end, float duration);
Tween RotateLocal(const TweenTarget& target, const Vec3& eulerDegrees, float duration);
Tween RotateLocal(const TweenTarget& target, const Quat& end, float duration);

Tween Scale(const TweenTarget& target, const Vec3& end, float duration);
Tween Scale(const TweenTarget& target, float uniform, float duration);

// The colour (or its alpha alone) of the target object's first Tintable.
Tween Color(const TweenTarget& target, const Vec4& end, float duration);
Tween Fade(const TweenTarget& target, float alpha, float duration);

// Any float, Vec2, Vec3 or Vec4, read and written through the two functions.
Tween ValueOfWidth(const TweenTarget& owner, int width, std::function<Vec4()> get,
                   std::function<void(const Vec4&)> set, const Vec4& end, float duration);
template <typename T>
Tween Value(const TweenTarget& owner, std::type_identity_t<std::function<T()>> get,
            std::type_identity_t<std::function<void(T)>> set, T end, float duration) {
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> ||
                      std::is_same_v<T, Vec4>,
                  "a value tween runs a float, Vec2, Vec3 or Vec4");
    if constexpr (std::is_same_v<T, float>) {
        return ValueOfWidth(owner, 1, [get] { return Vec4(get(), 0, 0, 0); }, [set](const Vec4& v) { set(v.x); },
                            Vec4(end, 0, 0, 0), duration);
    } else if constexpr (std::is_same_v<T, Vec2>) {
        return ValueOfWidth(owner, 2, [get] { return Vec4(get(), 0, 0); }, [set](const Vec4& v) { set(Vec2(v)); },
                            Vec4(end, 0, 0), duration);
    } else if constexpr (std::is_same_v<T, Vec3>) {
        return ValueOfWidth(owner, 3, [get] { return Vec4(get(), 0); }, [set](const Vec4& v) { set(Vec3(v)); },
                            Vec4(end, 0), duration);
    } else {
        return ValueOfWidth(owner, 4, std::move(get), [set](const Vec4& v) { set(v); }, end, duration);
    }
}

// Calls `callback` after `seconds` of game time, unless the owner is gone by then.
Tween DelayedCall(const TweenTarget& owner, float seconds, std::function<void()> callback);

Sequence NewSequence(const TweenTarget& target = {});

inline void Kill(const TweenHandle& handle, bool complete = false) { handle.Kill(complete); }
// Every tween and sequence bound to the target, parts of sequences included; returns how many.
int KillAll(const TweenTarget& target, bool complete = false);

}  // namespace Engine::Tweens
