/*
 * Generates each shape around the origin in a temporary Part, then passes it through Append, which
 * places it and adds it to the mesh being built. Part gives its triangles a consistent outward
 * winding, so the shape code may list corners in either direction. Append offsets the indices and
 * corrects normals and winding for the transform. Build hands the result over and resets the
 * builder, so one builder can make several meshes in turn.
 */
#include "engine/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

namespace Engine {
namespace {

// A shape's own vertices before placement; faces are given with their outward normal and wound
// to match it whatever order the corners come in.
struct Part {
    Mesh mesh;
    Vec4 color;

    // Adds one entry to each of the three arrays, which keeps them the same length and makes the
    // returned index valid for all of them.
    uint32_t Vertex(const Vec3& p, const Vec3& n) {
        mesh.positions.push_back(p);
        mesh.normals.push_back(n);
        mesh.colors.push_back(color);
        return static_cast<uint32_t>(mesh.positions.size() - 1);
    }
    void Triangle(uint32_t a, uint32_t b, uint32_t c, const Vec3& outward) {
        const Vec3& pa = mesh.positions[a];
        const Vec3 cross = glm::cross(mesh.positions[b] - pa, mesh.positions[c] - pa);
        // The squared cross product is compared, so this rejects triangles whose cross product is
        // shorter than 1e-7. Their vertices remain, merely unused.
        if (glm::dot(cross, cross) < 1e-14f) return;  // degenerate: nothing to draw
        // Exchanging two corners negates the cross product. `outward` only has to lie on the right
        // side of the triangle; it need be neither exact nor unit length.
        if (glm::dot(cross, outward) < 0.0f) std::swap(b, c);
        mesh.indices.insert(mesh.indices.end(), {a, b, c});
    }
    // A flat quad, corners in order around it.
    void FlatQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& normal) {
        const uint32_t ia = Vertex(a, normal), ib = Vertex(b, normal), ic = Vertex(c, normal), id = Vertex(d, normal);
        Triangle(ia, ib, ic, normal);
        Triangle(ia, ic, id, normal);
    }
    // A flat convex polygon, corners in order around it.
    void FlatPolygon(const std::vector<Vec3>& corners, const Vec3& normal) {
        // Needs at least two corners, and three to draw anything. The fan shares the first corner,
        // so n corners give n - 2 triangles: a hexagon gives four.
        const uint32_t first = Vertex(corners[0], normal);
        uint32_t previous = Vertex(corners[1], normal);
        for (size_t i = 2; i < corners.size(); ++i) {
            const uint32_t next = Vertex(corners[i], normal);
            Triangle(first, previous, next, normal);
            previous = next;
        }
    }
};

// The six faces of a box: normal and two in-face axes.
struct Face {
    Vec3 normal, u, v;
};
constexpr Face FACES[6] = {
    {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
    {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
};

// The extent along an axis whichever way the axis points: for half sizes (1, 2, 3) the axis (0,
// -1, 0) gives 2.
float Component(const Vec3& v, const Vec3& axis) { return std::fabs(glm::dot(v, axis)); }

// Coordinates across one side of a rounded box: the rounding steps at both ends at equal angles
// (each face covers 45 degrees of an edge's quarter circle), one flat span between.
std::vector<float> RoundedSpan(float half, float radius, int segments) {
    // For half 1, radius 0.2 and 2 segments this gives -1, -0.883, -0.8, 0.8, 0.883, 1. Steps are
    // spaced by tangent because the points start on the flat face and are later projected onto the
    // arc, where they end up 22.5 degrees apart.
    std::vector<float> out;
    for (int i = 0; i <= segments; ++i)
        out.push_back(-half + radius - radius * std::tan(glm::radians(45.0f) * float(segments - i) / float(segments)));
    for (int i = 0; i <= segments; ++i)
        out.push_back(half - radius + radius * std::tan(glm::radians(45.0f) * float(i) / float(segments)));
    // When the radius equals half the side the flat span vanishes and both its ends fall on 0;
    // merging them avoids a strip of zero width.
    out.erase(std::unique(out.begin(), out.end(), [](float a, float b) { return std::fabs(a - b) < 1e-6f; }),
              out.end());
    return out;
}

}  // namespace

// The matrices multiply on the right, so a vertex is scaled first, then rotated, then moved, and
// the position is unaffected by the scale.
Mat4 MeshBuilder::Placement(const Vec3& position, const Vec3& eulerDegrees, const Vec3& scale) {
    Mat4 m = glm::translate(Mat4(1.0f), position);
    m *= glm::mat4_cast(EulerToQuat(eulerDegrees));
    return glm::scale(m, scale);
}

MeshBuilder& MeshBuilder::Box(const Vec3& size, const Vec4& color, const Mat4& transform) {
    Part part{{}, color};
    const Vec3 half = size * 0.5f;
    for (const Face& face : FACES) {
        const Vec3 c = face.normal * Component(half, face.normal);
        const Vec3 u = face.u * Component(half, face.u);
        const Vec3 v = face.v * Component(half, face.v);
        part.FlatQuad(c - u - v, c + u - v, c + u + v, c - u + v, face.normal);
    }
    return Append(part.mesh, transform);
}

MeshBuilder& MeshBuilder::RoundedBox(const Vec3& size, float radius, int segments, const Vec4& color,
                                     const Mat4& transform) {
    const Vec3 half = size * 0.5f;
    // A larger radius would turn the inner box inside out: size (2, 1, 4) with radius 0.8 is held
    // to 0.5.
    radius = std::clamp(radius, 0.0f, std::min({half.x, half.y, half.z}));
    // Without this, a zero radius would leave no direction to normalize below, and zero segments
    // would divide by zero in RoundedSpan.
    if (radius <= 0.0f || segments < 1) return Box(size, color, transform);
    Part part{{}, color};
    const Vec3 inner = half - Vec3(radius);
    for (const Face& face : FACES) {
        // A grid over the flat face, then each point pushed out onto the rounding around the
        // inner box: smooth normals that agree along the seams between faces.
        const float hn = Component(half, face.normal);
        const std::vector<float> us = RoundedSpan(Component(half, face.u), radius, segments);
        const std::vector<float> vs = RoundedSpan(Component(half, face.v), radius, segments);
        const auto base = static_cast<uint32_t>(part.mesh.positions.size());
        for (float vc : vs)
            for (float uc : us) {
                const Vec3 p = face.normal * hn + face.u * uc + face.v * vc;
                // The nearest point of the inner box. With half 1 and radius 0.2, p = (1, 0.883,
                // 0) has core (0.8, 0.8, 0), so the normal leans 22.5 degrees from x. As p lies on
                // the outer face, it is at least the radius away from core and the normalize is
                // well defined.
                const Vec3 core = glm::clamp(p, -inner, inner);
                const Vec3 normal = glm::normalize(p - core);
                part.Vertex(core + normal * radius, normal);
            }
        const auto row = static_cast<uint32_t>(us.size());
        for (uint32_t j = 0; j + 1 < vs.size(); ++j)
            for (uint32_t i = 0; i + 1 < row; ++i) {
                // Vertices are stored row by row along u. With base 0 and rows of 6, cell j = 1, i
                // = 2 has corners 8, 9, 15 and 14, in order around it.
                const uint32_t a = base + j * row + i, b = a + 1, c = a + row + 1, d = a + row;
                part.Triangle(a, b, c, face.normal);
                part.Triangle(a, c, d, face.normal);
            }
    }
    return Append(part.mesh, transform);
}

MeshBuilder& MeshBuilder::Cylinder(const Vec3& size, int segments, const Vec4& color, const Mat4& transform) {
    Part part{{}, color};
    segments = std::max(segments, 3);
    const float a = size.x * 0.5f, b = size.z * 0.5f, h = size.y * 0.5f;
    auto rim = [&](int i) {
        const float angle = glm::two_pi<float>() * float(i) / float(segments);
        return Vec3(a * std::cos(angle), 0.0f, b * std::sin(angle));
    };
    // Side: smooth, the normal of the ellipse at each point.
    const auto side = static_cast<uint32_t>(part.mesh.positions.size());
    // One step more than there are segments: the last pair repeats the first position, so the
    // index sums below need no wrap-around. With 16 segments the side has 34 vertices.
    for (int i = 0; i <= segments; ++i) {
        const Vec3 p = rim(i);
        // Dividing by the squared radii gives the ellipse's true normal; the direction from the
        // centre would be right only for a circle.
        const Vec3 normal = glm::normalize(Vec3(p.x / (a * a), 0.0f, p.z / (b * b)));
        part.Vertex(p - Vec3(0, h, 0), normal);
        part.Vertex(p + Vec3(0, h, 0), normal);
    }
    for (uint32_t i = 0; i < static_cast<uint32_t>(segments); ++i) {
        // Vertices alternate bottom and top, so the next step around the rim is two indices on.
        const uint32_t b0 = side + 2 * i, t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
        const Vec3 outward = part.mesh.normals[b0] + part.mesh.normals[b1];
        part.Triangle(b0, t0, t1, outward);
        part.Triangle(b0, t1, b1, outward);
    }
    // Caps: flat polygons, fanned from one rim point (no centre vertex: two triangles fewer).
    for (float y : {h, -h}) {
        std::vector<Vec3> corners;
        // The caps get their own copies of the rim, since their normals point along y while the
        // side's point outwards.
        for (int i = 0; i < segments; ++i) corners.push_back(rim(i) + Vec3(0, y, 0));
        part.FlatPolygon(corners, Vec3(0, y > 0 ? 1.0f : -1.0f, 0));
    }
    return Append(part.mesh, transform);
}

MeshBuilder& MeshBuilder::Wedge(const Vec3& size, const Vec2& top, const Vec4& color, const Mat4& transform) {
    Part part{{}, color};
    const Vec3 half = size * 0.5f;
    const float topBack = -half.z + std::clamp(top.x, 0.0f, 1.0f) * size.z;
    // Taking the larger fraction keeps the front edge of the top from falling behind its back
    // edge. For depth 4 and top {0.2, 0.7} the top runs from z = -1.2 to 0.8.
    const float topFront = -half.z + std::clamp(std::max(top.x, top.y), 0.0f, 1.0f) * size.z;
    // The cross-section in (z, y), counter-clockwise; the prism runs along x.
    std::vector<Vec2> section = {{-half.z, -half.y}, {half.z, -half.y}, {topFront, half.y}};
    // With no flat top the section stays a triangle; a fourth point would repeat the third.
    if (topFront - topBack > 1e-6f) section.push_back({topBack, half.y});
    for (size_t i = 0; i < section.size(); ++i) {
        const Vec2 p = section[i], q = section[(i + 1) % section.size()];
        const Vec2 edge = q - p;
        if (glm::length(edge) < 1e-6f) continue;
        // Turning a counter-clockwise edge clockwise by 90 degrees points out of the section: the
        // bottom edge (1, 0) gives (0, -1), down. The 2D x is z here, hence the swapped order when
        // the normal becomes a Vec3.
        const Vec2 out = glm::normalize(Vec2(edge.y, -edge.x));
        part.FlatQuad({-half.x, p.y, p.x}, {-half.x, q.y, q.x}, {half.x, q.y, q.x}, {half.x, p.y, p.x},
                      Vec3(0, out.y, out.x));
    }
    for (float x : {half.x, -half.x}) {
        std::vector<Vec3> corners;
        for (const Vec2& p : section) corners.push_back({x, p.y, p.x});
        part.FlatPolygon(corners, Vec3(x > 0 ? 1.0f : -1.0f, 0, 0));
    }
    return Append(part.mesh, transform);
}

MeshBuilder& MeshBuilder::Plane(const Vec2& size, const Vec4& color, const Mat4& transform) {
    Part part{{}, color};
    const float hx = size.x * 0.5f, hz = size.y * 0.5f;
    part.FlatQuad({-hx, 0, -hz}, {hx, 0, -hz}, {hx, 0, hz}, {-hx, 0, hz}, {0, 1, 0});
    return Append(part.mesh, transform);
}

MeshBuilder& MeshBuilder::Append(const Mesh& other, const Mat4& transform) {
    // Taken before any vertex is added: the other mesh's index 0 becomes this one.
    const auto base = static_cast<uint32_t>(mesh.positions.size());
    const glm::mat3 linear(transform);
    // The inverse transpose keeps normals perpendicular to their surface under uneven scaling,
    // where the plain matrix would tilt them.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
    const bool mirrored = glm::determinant(linear) < 0.0f;
    for (size_t i = 0; i < other.positions.size(); ++i) {
        mesh.positions.push_back(Vec3(transform * Vec4(other.positions[i], 1.0f)));
        const Vec3 n = normalMatrix * other.normals[i];
        const float length = glm::length(n);
        // A normal without a usable length after the transform is kept as it was. `other` must
        // have a normal for every position, while missing colours become white.
        mesh.normals.push_back(length > 0.0f ? n / length : other.normals[i]);
        mesh.colors.push_back(i < other.colors.size() ? other.colors[i] : Vec4(1.0f));
    }
    for (size_t i = 0; i + 2 < other.indices.size(); i += 3) {
        const uint32_t a = base + other.indices[i], b = base + other.indices[i + 1], c = base + other.indices[i + 2];
        // A mirroring transform turns the winding inside out: turn it back.
        if (mirrored)
            mesh.indices.insert(mesh.indices.end(), {a, c, b});
        else
            mesh.indices.insert(mesh.indices.end(), {a, b, c});
    }
    return *this;
}

Mesh MeshBuilder::Build() {
    Mesh out = std::move(mesh);
    // A moved-from mesh has unspecified contents, so it is replaced to make the builder reliably
    // empty.
    mesh = Mesh();
    // Meshes are kept long after they are built: no spare room from the parts' growth.
    out.positions.shrink_to_fit();
    out.normals.shrink_to_fit();
    out.colors.shrink_to_fit();
    out.indices.shrink_to_fit();
    // Append does not maintain the boxes, so they are computed once here, over all the parts.
    out.RecalculateBounds();
    return out;
}

}  // namespace Engine
