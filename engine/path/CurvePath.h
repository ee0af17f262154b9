#pragma once
// CurvePath: a smooth curve through authored points, walked by distance.
//
// - The points are local to the path's object; every query answers in world space.
// - The curve is a centripetal Catmull-Rom spline (alpha 0.5): it passes through every point,
//   never loops or cusps inside a segment, and keeps tight turns tight. An open path's end
//   tangents come from mirrored phantom points; a closed path wraps round to its first point.
// - Distances run along the curve from the first point. They come from an arc-length table of
//   SAMPLES_PER_SEGMENT chords a segment, built in world space on first use after the points or
//   the object's placement changed.
// - OnChanged is raised after SetPoints or SetClosed, so followers can re-place themselves.
//
// A path of no point answers the object's own position; one of a single point, that point.
#include <vector>

#include "engine/core/EnumInfo.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace Engine {

class ComponentRegistry;

// What a distance outside [0, Length()] means.
enum class EndOfPathInstruction { Loop, Reverse, Stop };

template <>
struct EnumInfo<EndOfPathInstruction> {
    static constexpr EnumMember<EndOfPathInstruction> members[] = {{"Loop", EndOfPathInstruction::Loop},
                                                                   {"Reverse", EndOfPathInstruction::Reverse},
                                                                   {"Stop", EndOfPathInstruction::Stop}};
};

class CurvePath : public Component {
public:
    static void Bind(ComponentRegistry& registry);

    static constexpr int SAMPLES_PER_SEGMENT = 64;

    Event<> OnChanged;

    const std::vector<Vec3>& Points() const { return points; }
    void SetPoints(std::vector<Vec3> localPoints);
    bool IsClosed() const { return closed; }
    void SetClosed(bool value);

    float Length() const;
    // Loop wraps round; Reverse runs back and forth (ping-pong); Stop clamps to the ends.
    Vec3 PointAtDistance(float distance, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;
    // Looking along the direction of travel from the first point towards the last, up = +y. At a
    // standstill (a path of fewer than two distinct points) it is the object's rotation.
    Quat RotationAtDistance(float distance, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;
    // The unit tangent in the direction of increasing distance (zero where there is none).
    Vec3 DirectionAtDistance(float distance, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;
    // The distance along the path of the curve point nearest to worldPoint.
    float ClosestDistanceTo(const Vec3& worldPoint) const;

    // The distance in [0, Length()] that `distance` stands for under the end rule.
    float WrapDistance(float distance, EndOfPathInstruction end) const;

private:
    struct Sample {
        float distance;  // from the start of the path
        int segment;
        float t;         // in [0, 1] within the segment
        Vec3 position;   // world
    };

    void EnsureTable() const;
    void BuildTable(const Mat4& toWorld) const;
    // The curve point of segment `segment` at t (local space).
    Vec3 Evaluate(int segment, float t) const;
    Vec3 EvaluateTangent(int segment, float t) const;
    int SegmentCount() const;
    const Vec3& ControlPoint(int index) const;
    // The sample span holding `distance` (already wrapped): segment and t on the curve.
    void Locate(float distance, int& segment, float& t) const;

    std::vector<Vec3> points;
    bool closed = false;

    // The arc-length table and what it was built from.
    // The arc-length table and what it was built from (points may also be written by a template
    // before the first query, so the inputs are compared rather than flagged).
    mutable std::vector<Sample> table;
    mutable std::vector<Vec3> controls;  // distinct points with the phantom or wrapped ends, local
    mutable std::vector<Vec3> builtPoints;
    mutable bool builtClosed = false;
    mutable Mat4 builtFor{0.0f};
    mutable bool built = false;
};

}  // namespace Engine
