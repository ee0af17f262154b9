#pragma once
// A component with a colour, for the tween and clip tests.
#include "engine/scene/Component.h"
#include "engine/scene/Tintable.h"

namespace Engine {

class TestTint : public Component, public Tintable {
public:
    Vec4 GetColor() const override { return color; }
    void SetColor(const Vec4& value) override { color = value; }

    Vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace Engine
