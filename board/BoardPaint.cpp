#include "board/BoardPaint.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"

namespace GAME::Scripts {
namespace {

using Engine::Vec3;
using Engine::Vec4;

const Vec4 ASPHALT{0.26f, 0.27f, 0.30f, 1.0f};
const Vec4 ROAD{0.30f, 0.31f, 0.34f, 1.0f};
const Vec4 KERB{0.80f, 0.80f, 0.76f, 1.0f};
const Vec4 PAINT{0.95f, 0.95f, 0.93f, 1.0f};
const Vec4 FRONT_YELLOW{1.0f, 0.80f, 0.10f, 1.0f};
const Vec4 BARRIER_RED{0.86f, 0.16f, 0.14f, 1.0f};

constexpr float SIDE_MARGIN = 0.5f;   // asphalt beyond the outer slot lines, left, right and back
constexpr float FRONT_MARGIN = 1.4f;  // room for the front stripe
constexpr float LINE_WIDTH = 0.1f;
constexpr float LINE_HEIGHT = 0.02f;
constexpr float LINE_GAP = 0.5f;  // lines stop short of each other at the slot corners
constexpr float KERB_WIDTH = 0.3f;
constexpr float KERB_HEIGHT = 0.18f;
constexpr float STRIPE_DEPTH = 0.8f;
constexpr float STRIPE_BLOCK = 0.6f;
constexpr float DASH_LENGTH = 1.5f;
constexpr float EXIT_ROAD_LENGTH = 60.0f;

class Painter {
public:
    Painter(Engine::Object& parent) : group(*parent.GetScene().CreateObject("Paint", &parent)) {}

    // A box whose bottom lies at `bottom` (the ground is y = 0).
    void Box(const char* name, float x, float z, const Vec3& size, float bottom, const Vec4& color) {
        Part(name, x, z, size, bottom, color, BoardPaint::UnitBox());
    }
    // A flat paint mark on the asphalt: only its top, its sides being thinner than a pixel.
    void Mark(const char* name, float x, float z, float width, float depth, const Vec4& color) {
        Part(name, x, z, {width, LINE_HEIGHT, depth}, 0.0f, color, BoardPaint::UnitMark());
    }

private:
    void Part(const char* name, float x, float z, const Vec3& size, float bottom, const Vec4& color,
              const std::shared_ptr<const Engine::Mesh>& mesh) {
        Engine::Object* part = group.GetScene().CreateObject(name, &group);
        part->GetTransform().SetLocalPosition({x, bottom + size.y * 0.5f, z});
        part->GetTransform().SetLocalScale(size);
        auto* renderer = part->AddComponent<Engine::MeshRenderer>();
        renderer->SetMesh(mesh);
        renderer->SetColor(color);
        renderer->SetCastShadow(false);
    }

    Engine::Object& group;
};

}  // namespace

const std::shared_ptr<const Engine::Mesh>& BoardPaint::UnitBox() {
    static const std::shared_ptr<const Engine::Mesh> box =
        std::make_shared<const Engine::Mesh>(Engine::MeshBuilder().Box(Vec3(1.0f), Vec4(1.0f)).Build());
    return box;
}

const std::shared_ptr<const Engine::Mesh>& BoardPaint::UnitMark() {
    static const std::shared_ptr<const Engine::Mesh> mark = std::make_shared<const Engine::Mesh>(
        Engine::MeshBuilder().Plane({1.0f, 1.0f}, Vec4(1.0f), Engine::MeshBuilder::Placement({0, 0.5f, 0})).Build());
    return mark;
}

void BoardPaint::PaintArea(Engine::Object& parent, const BoardAreaPlan& area, const BoardAreaPlan* next) {
    Painter paint(parent);
    const float width = area.Width();
    const float front = area.FrontEdge();  // of row 0, relative to the origin
    const float paved = width + 2.0f * SIDE_MARGIN;

    // The lot: asphalt from behind the back row to beyond the front stripe, kerbs along the sides.
    const float lotBack = area.BackEdge() - SIDE_MARGIN;
    const float lotFront = front + FRONT_MARGIN;
    const float lotCentre = (lotBack + lotFront) * 0.5f;
    paint.Box("Asphalt", 0.0f, lotCentre, {paved, 0.1f, lotFront - lotBack}, -0.1f, ASPHALT);
    for (float side : {-1.0f, 1.0f})
        paint.Box("Kerb", side * (paved + KERB_WIDTH) * 0.5f, lotCentre, {KERB_WIDTH, KERB_HEIGHT, lotFront - lotBack},
                  -0.05f, KERB);

    // Slot lines: along each column boundary beside every slot, and across behind every row.
    const float columnStart = -width * 0.5f;
    for (int b = 0; b <= area.columnCount; ++b)
        for (int y = 0; y < area.rowCount; ++y)
            paint.Mark("Line", columnStart + static_cast<float>(b) * area.spaceColumn, area.SlotPosition({0, y}).z,
                       LINE_WIDTH, area.spaceRow - LINE_GAP, PAINT);
    for (int y = 0; y < area.rowCount; ++y)
        for (int x = 0; x < area.columnCount; ++x)
            paint.Mark("Line", area.SlotPosition({x, y}).x, area.SlotPosition({x, y}).z - area.spaceRow * 0.5f,
                       area.spaceColumn - LINE_GAP, LINE_WIDTH, PAINT);

    // The front line: yellow and white blocks across the whole lot, just beyond row 0.
    const int blocks = static_cast<int>(std::ceil(paved / STRIPE_BLOCK));
    const float blockWidth = paved / static_cast<float>(blocks);
    for (int i = 0; i < blocks; ++i)
        paint.Mark("FrontLine", -paved * 0.5f + (static_cast<float>(i) + 0.5f) * blockWidth,
                   front + FRONT_MARGIN * 0.5f, blockWidth, STRIPE_DEPTH, i % 2 ? PAINT : FRONT_YELLOW);

    // Barred slots: red and white bars across the slot, raised like a barrier.
    for (int y = 0; y < area.rowCount; ++y)
        for (int x = 0; x < area.columnCount; ++x) {
            if (area.CellAt({x, y}).CanMoveCar()) continue;
            const Vec3 at = area.SlotPosition({x, y});
            const int bars = 5;
            const float span = area.spaceRow - LINE_GAP;
            for (int i = 0; i < bars; ++i)
                paint.Box("Barrier", at.x, at.z - span * 0.5f + (static_cast<float>(i) + 0.5f) * span / bars,
                          {area.spaceColumn - LINE_GAP, 0.14f, span / bars}, 0.0f, i % 2 ? PAINT : BARRIER_RED);
        }

    // The exit road: the lot's width on, lanes dashed where the columns meet; it ends where the
    // next area's lot begins.
    const float roadLength =
        next ? (next->BackEdgeZ() - area.origin.z) - SIDE_MARGIN - lotFront : EXIT_ROAD_LENGTH;
    if (roadLength <= 0.0f) return;
    const float roadCentre = lotFront + roadLength * 0.5f;
    paint.Box("Road", 0.0f, roadCentre, {paved, 0.1f, roadLength}, -0.1f, ROAD);

    // The lanes of the road cars cross it: each a strip from side to side with a dashed middle
    // line; the exit road's kerbs stop at them.
    std::vector<std::pair<float, float>> gaps;  // z from, z to, relative to the origin
    for (const RoadCarPlan& car : area.roadCars) {
        const float z = front + car.ahead;
        gaps.emplace_back(z - RoadCarPlan::LANE_WIDTH * 0.5f, z + RoadCarPlan::LANE_WIDTH * 0.5f);
        const float length = 2.0f * RoadCarPlan::LANE_HALF_LENGTH;
        paint.Box("Lane", 0.0f, z, {length, 0.1f, RoadCarPlan::LANE_WIDTH}, -0.09f, ROAD);
        for (float x = -RoadCarPlan::LANE_HALF_LENGTH + DASH_LENGTH; x < RoadCarPlan::LANE_HALF_LENGTH; x += 2.0f * DASH_LENGTH)
            if (std::abs(x) > paved * 0.5f) paint.Mark("LaneDash", x, z, DASH_LENGTH, LINE_WIDTH, PAINT);
    }
    std::sort(gaps.begin(), gaps.end());
    float kerbFrom = lotFront;
    auto kerbs = [&](float to) {
        if (to <= kerbFrom) return;
        for (float side : {-1.0f, 1.0f})
            paint.Box("RoadKerb", side * (paved + KERB_WIDTH) * 0.5f, (kerbFrom + to) * 0.5f, {KERB_WIDTH, KERB_HEIGHT, to - kerbFrom},
                      -0.05f, KERB);
    };
    for (const auto& [from, to] : gaps) {
        kerbs(from);
        kerbFrom = std::max(kerbFrom, to);
    }
    kerbs(lotFront + roadLength);
    const int dashes = static_cast<int>(roadLength / (2.0f * DASH_LENGTH));
    for (int b = 1; b < area.columnCount; ++b)
        for (int i = 0; i < dashes; ++i)
            paint.Mark("Dash", columnStart + static_cast<float>(b) * area.spaceColumn,
                       lotFront + (2.0f * static_cast<float>(i) + 1.0f) * DASH_LENGTH, LINE_WIDTH, DASH_LENGTH, PAINT);
}

}  // namespace GAME::Scripts
