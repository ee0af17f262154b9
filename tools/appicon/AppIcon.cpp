// appicon: draws the browser page's home-screen icons from the game's own sprites, with the
// sprite rasteriser the UI atlas uses, so the icon is the ambulance the player sees on the city's
// buttons, only larger.
//   appicon [data folder] [icon folder]     writes <icon folder>/icon-192.png and icon-512.png
// The icons are committed (web/icons); running it again gives the same files.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "engine/assets/Assets.h"
#include "engine/render/Bitmap.h"
#include "engine/render/SavePng.h"
#include "engine/ui/SpriteSource.h"

namespace {

using Engine::SpriteShape;
using Engine::SpriteSource;
using Engine::Vec2;

constexpr const char* SPRITE = "sprites/IconAmbulance";
constexpr int SIZES[] = {192, 512};
// The board's ground, as the page shows it before the first frame.
constexpr Engine::Vec4 GROUND{0x82 / 255.0f, 0xD1 / 255.0f, 0x74 / 255.0f, 1.0f};
constexpr Engine::Vec4 GROUND_BELOW{0x6C / 255.0f, 0xBC / 255.0f, 0x60 / 255.0f, 1.0f};
// A launcher may cut the icon to any shape that keeps the circle of 80% of its width, so the
// sprite stays inside that and the ground fills the whole square.
constexpr float SAFE_RADIUS = 0.4f;

// The shape scaled by `scale` about the sprite's origin, then moved by `offset`.
SpriteShape Placed(SpriteShape shape, float scale, Vec2 offset) {
    auto place = [&](Vec2 p) { return p * scale + offset; };
    shape.center = place(shape.center);
    shape.lineFrom = place(shape.lineFrom);
    shape.lineTo = place(shape.lineTo);
    for (Vec2& point : shape.points) point = place(point);
    shape.size *= scale;
    shape.radius *= scale;
    shape.width *= scale;
    shape.round *= scale;
    shape.grow *= scale;
    shape.outlineWidth *= scale;
    return shape;
}

SpriteSource Icon(const SpriteSource& sprite, int size) {
    const float side = static_cast<float>(size);
    SpriteSource icon;
    icon.size = Engine::Vec2i(size);
    SpriteShape ground;
    ground.kind = SpriteShape::Kind::Rect;
    ground.center = Vec2(side * 0.5f);
    ground.size = Vec2(side);
    ground.color = GROUND;
    ground.gradient = GROUND_BELOW;
    icon.shapes.push_back(ground);

    // What the sprite paints, centred, its corners on the safe circle.
    Vec2 min(1e9f), max(-1e9f);
    for (const SpriteShape& shape : sprite.shapes) {
        Vec2 shapeMin, shapeMax;
        shape.Bounds(shapeMin, shapeMax);
        min = glm::min(min, shapeMin);
        max = glm::max(max, shapeMax);
    }
    const float scale = SAFE_RADIUS * side / (glm::length(max - min) * 0.5f);
    const Vec2 offset = Vec2(side * 0.5f) - (min + max) * 0.5f * scale;
    for (const SpriteShape& shape : sprite.shapes) icon.shapes.push_back(Placed(shape, scale, offset));
    return icon;
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path dataDir = argc > 1 ? argv[1] : "data";
    const std::filesystem::path iconDir = argc > 2 ? argv[2] : "web/icons";
    try {
        Engine::Assets assets(dataDir);
        const auto sprite = assets.Load<SpriteSource>(SPRITE);
        if (!sprite) {
            std::fprintf(stderr, "appicon: %s has no %s.json\n", dataDir.string().c_str(), SPRITE);
            return 1;
        }
        for (int size : SIZES) {
            Engine::Bitmap bitmap;
            bitmap.Resize(size, size);
            Icon(*sprite, size).Rasterise(bitmap, 0, 0, 0);
            const std::filesystem::path file = iconDir / ("icon-" + std::to_string(size) + ".png");
            if (!Engine::SavePng(file, bitmap)) return 1;
            std::printf("%s: %d x %d\n", file.string().c_str(), size, size);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "appicon: %s\n", error.what());
        return 1;
    }
    return 0;
}
