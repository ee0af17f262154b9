/*
 * Turns a list of local points into a curve that can be asked for positions, directions and
 * rotations by distance. Queries first call EnsureTable, which rebuilds the control points and the
 * world-space distance table when their inputs changed. WrapDistance then folds the distance into
 * the path's length, Locate turns it into a segment and a t by searching the table, and Evaluate
 * computes the spline there. The table and control points are mutable caches filled from const
 * queries, so a new query has to call EnsureTable before it reads them.
 */
#include "engine/path/CurvePath.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/ComponentRegistry.h"
#include "engine/scene/Transform.h"

namespace Engine {

namespace {

// Points closer than this are one point: a zero knot interval would divide by zero.
constexpr float SAME_POINT = 1e-6f;

// The clamp is applied before the root, so a knot interval is at least about 0.001 and Blend can
// divide by it. A chord of length 4 gives an interval of 2.
float Knot(const Vec3& a, const Vec3& b) { return std::sqrt(std::max(glm::length(b - a), SAME_POINT)); }

// Gives a at t = ta and b at t = tb, and extrapolates outside that range, which Evaluate relies on
// for its outer pairs. ta and tb must differ.
Vec3 Blend(const Vec3& a, const Vec3& b, float ta, float tb, float t) {
    return a * ((tb - t) / (tb - ta)) + b * ((t - ta) / (tb - ta));
}

}  // namespace

void CurvePath::SetPoints(std::vector<Vec3> localPoints) {
    points = std::move(localPoints);
    built = false;
    OnChanged.Raise();
}

// Setting the value it already has raises nothing, whereas SetPoints raises OnChanged even for
// equal points.
void CurvePath::SetClosed(bool value) {
    if (closed == value) return;
    closed = value;
    built = false;
    OnChanged.Raise();
}

// Compares the inputs themselves as well as the flag, so a moved object or a directly written
// field also leads to a rebuild.
void CurvePath::EnsureTable() const {
    const Mat4 toWorld = GetTransform().LocalToWorld();
    if (built && builtClosed == closed && builtFor == toWorld && builtPoints == points) return;
    BuildTable(toWorld);
}

int CurvePath::SegmentCount() const {
    // controls holds one lead-in point, the distinct points (the first again at the end when
    // closed) and one lead-out point.
    return std::max(0, static_cast<int>(controls.size()) - 3);
}

const Vec3& CurvePath::ControlPoint(int index) const { return controls[static_cast<size_t>(index)]; }

// Records the inputs before any work, so the early return for a degenerate path also counts as
// built. The table ends up with at least one row, which Length and the queries depend on.
void CurvePath::BuildTable(const Mat4& toWorld) const {
    builtPoints = points;
    builtClosed = closed;
    builtFor = toWorld;
    built = true;
    table.clear();
    controls.clear();

    std::vector<Vec3> distinct;
    for (const Vec3& p : points)
        if (distinct.empty() || glm::length(p - distinct.back()) > SAME_POINT) distinct.push_back(p);
    // An author may close a path by repeating the first point at the end. The copy is dropped,
    // since the wrapped controls below already lead back to the start.
    if (closed && distinct.size() > 1 && glm::length(distinct.front() - distinct.back()) <= SAME_POINT)
        distinct.pop_back();
    if (distinct.size() < 2) {
        const Vec3 only = distinct.empty() ? Vec3(0.0f) : distinct.front();
        // A single row with distance 0 marks a path without segments. Queries test for
        // table.size() < 2 before they call Locate.
        table.push_back({0.0f, -1, 0.0f, Vec3(toWorld * Vec4(only, 1.0f))});
        controls = {only};
        return;
    }

    const size_t n = distinct.size();
    // Four distinct points make seven controls and four segments when closed, the last one running
    // from the fourth point to the first. Open, they make six controls and three segments.
    if (closed) {
        controls.push_back(distinct[n - 1]);
        controls.insert(controls.end(), distinct.begin(), distinct.end());
        controls.push_back(distinct[0]);
        controls.push_back(distinct[1]);
    } else {
        // Mirrored phantoms: the curve leaves the first point heading for the second.
        controls.push_back(2.0f * distinct[0] - distinct[1]);
        controls.insert(controls.end(), distinct.begin(), distinct.end());
        controls.push_back(2.0f * distinct[n - 1] - distinct[n - 2]);
    }

    float distance = 0.0f;
    Vec3 previous = Vec3(toWorld * Vec4(Evaluate(0, 0.0f), 1.0f));
    table.push_back({0.0f, 0, 0.0f, previous});
    for (int segment = 0; segment < SegmentCount(); ++segment) {
        for (int i = 1; i <= SAMPLES_PER_SEGMENT; ++i) {
            const float t = static_cast<float>(i) / SAMPLES_PER_SEGMENT;
            // Samples are moved to world space before they are measured, so a scaled object yields
            // distances in world units.
            const Vec3 position = Vec3(toWorld * Vec4(Evaluate(segment, t), 1.0f));
            distance += glm::length(position - previous);
            table.push_back({distance, segment, t, position});
            previous = position;
        }
    }
}

// Barry and Goldman's pyramid for one segment of the centripetal spline: from P1 to P2 with the
// knots spaced by the square root of the chord lengths.
Vec3 CurvePath::Evaluate(int segment, float t) const {
    // Segment s reads controls s to s + 3 and draws the part between the middle two. The outer two
    // only shape the tangents.
    const Vec3& p0 = ControlPoint(segment);
    const Vec3& p1 = ControlPoint(segment + 1);
    const Vec3& p2 = ControlPoint(segment + 2);
    const Vec3& p3 = ControlPoint(segment + 3);
    const float t0 = 0.0f;
    const float t1 = t0 + Knot(p0, p1);
    const float t2 = t1 + Knot(p1, p2);
    const float t3 = t2 + Knot(p2, p3);
    // Maps t onto the knot range of the middle pair: t = 0 gives p1 and t = 1 gives p2, so
    // neighbouring segments meet.
    const float u = t1 + (t2 - t1) * t;
    const Vec3 a1 = Blend(p0, p1, t0, t1, u);
    const Vec3 a2 = Blend(p1, p2, t1, t2, u);
    const Vec3 a3 = Blend(p2, p3, t2, t3, u);
    const Vec3 b1 = Blend(a1, a2, t0, t2, u);
    const Vec3 b2 = Blend(a2, a3, t1, t3, u);
    return Blend(b1, b2, t1, t2, u);
}

// A difference of two nearby curve points, one-sided at the ends of the segment. Its length is not
// a speed, so the caller normalises it.
Vec3 CurvePath::EvaluateTangent(int segment, float t) const {
    constexpr float H = 1e-3f;
    const float a = std::max(0.0f, t - H);
    const float b = std::min(1.0f, t + H);
    return Evaluate(segment, b) - Evaluate(segment, a);
}

float CurvePath::Length() const {
    EnsureTable();
    return table.back().distance;
}

float CurvePath::WrapDistance(float distance, EndOfPathInstruction end) const {
    const float length = Length();
    // A path without length would otherwise make fmod divide by zero.
    if (length <= 0.0f) return 0.0f;
    switch (end) {
        case EndOfPathInstruction::Loop: {
            // fmod keeps the sign of its first argument. On a path of length 10, -3 becomes 7, and
            // exactly 10 becomes 0, the start.
            float r = std::fmod(distance, length);
            if (r < 0.0f) r += length;
            return r;
        }
        case EndOfPathInstruction::Reverse: {
            // One period is there and back. With length 10, 13 folds to 7 on the way back, and -3
            // becomes 17 and then 3.
            float r = std::fmod(distance, 2.0f * length);
            if (r < 0.0f) r += 2.0f * length;
            return r > length ? 2.0f * length - r : r;
        }
        case EndOfPathInstruction::Stop:
            break;
    }
    return std::clamp(distance, 0.0f, length);
}

// Needs at least two rows. The search starts at the second row so that a row before the result
// exists, even for distance 0.
void CurvePath::Locate(float distance, int& segment, float& t) const {
    // The first sample at or past the distance; the span before it holds the point.
    auto after = std::lower_bound(table.begin() + 1, table.end(), distance,
                                  [](const Sample& s, float d) { return s.distance < d; });
    if (after == table.end()) after = table.end() - 1;
    const Sample& hi = *after;
    const Sample& lo = *(after - 1);
    const float span = hi.distance - lo.distance;
    const float f = span > 0.0f ? std::clamp((distance - lo.distance) / span, 0.0f, 1.0f) : 0.0f;
    segment = hi.segment;
    // A span starting at the end of the previous segment starts at t = 0 of this one.
    const float loT = lo.segment == hi.segment ? lo.t : 0.0f;
    t = loT + (hi.t - loT) * f;
}

Vec3 CurvePath::PointAtDistance(float distance, EndOfPathInstruction end) const {
    EnsureTable();
    if (table.size() < 2) return table.front().position;
    int segment = 0;
    float t = 0.0f;
    Locate(WrapDistance(distance, end), segment, t);
    // The table only supplies segment and t. The position is computed on the spline again, so it
    // doesn't cut corners along the chords.
    return Vec3(builtFor * Vec4(Evaluate(segment, t), 1.0f));
}

Vec3 CurvePath::DirectionAtDistance(float distance, EndOfPathInstruction end) const {
    EnsureTable();
    if (table.size() < 2) return Vec3(0.0f);
    int segment = 0;
    float t = 0.0f;
    Locate(WrapDistance(distance, end), segment, t);
    // w = 0 leaves the object's translation out of the direction. On the way back under Reverse
    // the result still points from the first point towards the last, because only the distance is
    // folded.
    const Vec3 tangent = Vec3(builtFor * Vec4(EvaluateTangent(segment, t), 0.0f));
    const float length = glm::length(tangent);
    return length > 0.0f ? tangent / length : Vec3(0.0f);
}

Quat CurvePath::RotationAtDistance(float distance, EndOfPathInstruction end) const {
    const Vec3 forward = DirectionAtDistance(distance, end);
    // The direction has length one or zero, so 0.5 tells the two apart without an exact
    // comparison.
    if (glm::length(forward) < 0.5f) return GetTransform().Rotation();
    // Straight up or down: another up keeps the turn defined (as Transform::LookAt does).
    const Vec3 up = std::fabs(forward.y) > 0.9999f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    return glm::quatLookAtLH(forward, up);
}

float CurvePath::ClosestDistanceTo(const Vec3& worldPoint) const {
    EnsureTable();
    if (table.size() < 2) return 0.0f;
    float best = 0.0f;
    float bestSquared = INFINITY;
    // Projects the point onto each chord of the table and keeps the nearest. If the projection
    // falls a quarter of the way along a chord from distance 10 to 12, the answer is 10.5. On a
    // tie the earlier chord wins.
    for (size_t i = 1; i < table.size(); ++i) {
        const Vec3& a = table[i - 1].position;
        const Vec3 chord = table[i].position - a;
        const float chordSquared = glm::dot(chord, chord);
        const float f = chordSquared > 0.0f ? std::clamp(glm::dot(worldPoint - a, chord) / chordSquared, 0.0f, 1.0f) : 0.0f;
        const Vec3 offset = a + chord * f - worldPoint;
        const float squared = glm::dot(offset, offset);
        if (squared < bestSquared) {
            bestSquared = squared;
            best = table[i - 1].distance + (table[i].distance - table[i - 1].distance) * f;
        }
    }
    return best;
}

void CurvePath::Bind(ComponentRegistry& registry) {
    registry.Register<CurvePath>("CurvePath").Field("points", &CurvePath::points).Field("closed", &CurvePath::closed);
}

}  // namespace Engine
