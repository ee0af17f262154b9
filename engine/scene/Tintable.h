#pragma once
// Tintable: a component with a colour that tweens and animation clips may drive (a UI image or
// text, a material's tint). The first Tintable of an object is its colour.
#include "engine/core/Math.h"

namespace Engine {

class Tintable {
public:
    virtual ~Tintable() = default;
    virtual Vec4 GetColor() const = 0;
    virtual void SetColor(const Vec4& color) = 0;
};

}  // namespace Engine
