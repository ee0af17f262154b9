#pragma once
// UiMatrix: a 2D affine map from a UI object's own pixels (offsets from its pivot, before its
// scale and rotation) to screen pixels. The layout pass composes one per object down the tree.
#include <cmath>

#include "engine/core/Math.h"

namespace Engine {

struct UiMatrix {
    Vec2 axisX{1.0f, 0.0f};
    Vec2 axisY{0.0f, 1.0f};
    Vec2 origin{0.0f};

    Vec2 Apply(Vec2 p) const { return origin + axisX * p.x + axisY * p.y; }
    Vec2 ApplyVector(Vec2 v) const { return axisX * v.x + axisY * v.y; }
    UiMatrix operator*(const UiMatrix& inner) const {
        return {ApplyVector(inner.axisX), ApplyVector(inner.axisY), Apply(inner.origin)};
    }
    float Determinant() const { return axisX.x * axisY.y - axisY.x * axisX.y; }
    // The inverse; a collapsed map (a scale of 0) maps everything to the origin.
    UiMatrix Inverse() const {
        const float det = Determinant();
        if (det == 0.0f) return {Vec2(0.0f), Vec2(0.0f), Vec2(0.0f)};
        const Vec2 ix(axisY.y / det, -axisX.y / det);
        const Vec2 iy(-axisY.x / det, axisX.x / det);
        UiMatrix inverse{ix, iy, Vec2(0.0f)};
        inverse.origin = -inverse.ApplyVector(origin);
        return inverse;
    }
    // Translation, then a rotation about z (radians), then a scale.
    static UiMatrix Compose(Vec2 translation, float radians, Vec2 scale) {
        const float c = std::cos(radians), s = std::sin(radians);
        return {Vec2(c, s) * scale.x, Vec2(-s, c) * scale.y, translation};
    }
};

}  // namespace Engine
