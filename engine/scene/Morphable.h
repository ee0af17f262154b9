#pragma once
// Morphable: a component whose shape blends morph targets by weight (a car body's dents).
// Animation clips set the weights by index; the first Morphable of an object is its shape.
namespace Engine {

class Morphable {
public:
    virtual ~Morphable() = default;
    virtual void SetMorphWeight(int index, float weight) = 0;
};

}  // namespace Engine
