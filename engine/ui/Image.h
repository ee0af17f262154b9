#pragma once
// Image: a sprite of the UI atlas (or, with no sprite, a plain colour) drawn in its rect.
//   Simple  the sprite stretched over the rect (or fitted inside it with preserveAspect)
//   Sliced  nine-slice: the sprite's borders keep their size (times borderScale), the middle
//           stretches; panels and buttons share the rounded sprites this way
//   Filled  only fillAmount (0..1) of it: Horizontal from the left (fillOrigin 1: from the
//           right), Vertical from the bottom (fillOrigin 1: from the top), Radial360 from the
//           top, clockwise unless fillClockwise is false
// An unknown sprite name given from code draws nothing and warns once. Every field is Shown: a
// change is drawn at the next frame.
#include <string>

#include "engine/core/EnumInfo.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicCache.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Shown.h"
#include "engine/ui/SpriteRef.h"

namespace Engine {

class ComponentRegistry;
struct AtlasSprite;

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

template <>
struct EnumInfo<ImageType> {
    static constexpr EnumMember<ImageType> members[] = {
        {"Simple", ImageType::Simple}, {"Sliced", ImageType::Sliced}, {"Filled", ImageType::Filled}};
};
template <>
struct EnumInfo<FillMethod> {
    static constexpr EnumMember<FillMethod> members[] = {
        {"Horizontal", FillMethod::Horizontal}, {"Vertical", FillMethod::Vertical}, {"Radial360", FillMethod::Radial360}};
};

class Image final : public Graphic {
public:
    static void Bind(ComponentRegistry& registry);

    Shown<SpriteRef> sprite;
    Shown<ImageType> type{ImageType::Simple};
    Shown<FillMethod> fillMethod{FillMethod::Horizontal};
    Shown<float> fillAmount{1.0f};
    Shown<int> fillOrigin{0};
    Shown<bool> fillClockwise{true};
    Shown<bool> preserveAspect{false};
    Shown<float> borderScale{1.0f};

    void SetSprite(std::string name) { sprite = SpriteRef{std::move(name)}; }
    const std::string& SpriteName() const { return sprite->name; }

    void Build(UiBuildContext& context, const RectTransform& rect) override;

private:
    void BuildSliced(UiBuildContext& context, const RectTransform& rect, const AtlasSprite& s, const UiRect& r, uint32_t c);
    void BuildFilled(UiBuildContext& context, const RectTransform& rect, Vec2 uvMin, Vec2 uvMax, const UiRect& r,
                     uint32_t c);

    SpriteLookup spriteLookup;
    GraphicCache cache;
};

}  // namespace Engine
