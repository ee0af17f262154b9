#include "engine/render/DentMorphs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

namespace Engine {
namespace {

// A vertex position as a key: vertices of different faces at one point share it.
using PointKey = std::tuple<long long, long long, long long>;
using EdgeKey = std::pair<PointKey, PointKey>;

PointKey KeyOf(const Vec3& p) {
    constexpr float GRID = 1e4f;
    return {std::llround(p.x * GRID), std::llround(p.y * GRID), std::llround(p.z * GRID)};
}

EdgeKey KeyOf(const Vec3& a, const Vec3& b) {
    PointKey ka = KeyOf(a), kb = KeyOf(b);
    if (kb < ka) std::swap(ka, kb);
    return {ka, kb};
}

bool Reaches(const Vec3& a, const Vec3& b, const Vec3& c, const std::vector<Sphere>& spheres) {
    const Vec3 low = glm::min(a, glm::min(b, c)), high = glm::max(a, glm::max(b, c));
    for (const Sphere& s : spheres)
        if (glm::length(glm::clamp(s.center, low, high) - s.center) < s.radius) return true;
    return false;
}

class Refiner {
public:
    explicit Refiner(Mesh& mesh) : mesh(mesh) {
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
            Add({mesh.indices[i], mesh.indices[i + 1], mesh.indices[i + 2]});
    }

    // Longest-edge bisection: a triangle is halved across its longest edge, and a neighbour
    // along that edge whose own longest edge is longer is halved across that one first, so the
    // triangles stay well shaped and the refinement ends.
    void Run(const std::vector<Sphere>& spheres, float maxEdge) {
        // A guard against runaway refinement of a huge mesh with tiny edges.
        constexpr size_t MAX_VERTICES = 100000;
        for (size_t t = 0; t < triangles.size() && mesh.VertexCount() < MAX_VERTICES; ++t) {
            while (alive[t] && mesh.VertexCount() < MAX_VERTICES) {
                const auto& tri = triangles[t];
                if (!Reaches(mesh.positions[tri[0]], mesh.positions[tri[1]], mesh.positions[tri[2]], spheres)) break;
                const Edge longest = Longest(t);
                if (longest.length <= maxEdge) break;
                SplitEdge(longest, 0);
            }
        }
        mesh.indices.clear();
        for (size_t t = 0; t < triangles.size(); ++t)
            if (alive[t]) mesh.indices.insert(mesh.indices.end(), triangles[t].begin(), triangles[t].end());
        mesh.RecalculateBounds();
    }

private:
    void Add(const std::array<uint32_t, 3>& tri) {
        const size_t id = triangles.size();
        triangles.push_back(tri);
        alive.push_back(true);
        for (int k = 0; k < 3; ++k) edges[KeyOf(mesh.positions[tri[k]], mesh.positions[tri[(k + 1) % 3]])].push_back(id);
    }

    uint32_t Midpoint(uint32_t a, uint32_t b) {
        const auto key = std::minmax(a, b);
        if (auto it = midpoints.find(key); it != midpoints.end()) return it->second;
        const uint32_t index = static_cast<uint32_t>(mesh.positions.size());
        mesh.positions.push_back((mesh.positions[a] + mesh.positions[b]) * 0.5f);
        const Vec3 normal = mesh.normals[a] + mesh.normals[b];
        mesh.normals.push_back(glm::length(normal) > 1e-6f ? glm::normalize(normal) : mesh.normals[a]);
        mesh.colors.push_back((mesh.colors[a] + mesh.colors[b]) * 0.5f);
        midpoints[key] = index;
        return index;
    }

    struct Edge {
        EdgeKey key;
        float length = 0.0f;
    };

    Edge Longest(size_t t) const {
        const auto& tri = triangles[t];
        Edge best;
        for (int k = 0; k < 3; ++k) {
            const Vec3 &a = mesh.positions[tri[k]], &b = mesh.positions[tri[(k + 1) % 3]];
            const float length = glm::length(b - a);
            if (length > best.length) best = {KeyOf(a, b), length};
        }
        return best;
    }

    void SplitEdge(const Edge& edge, int depth) {
        constexpr int MAX_DEPTH = 32;
        for (bool blocked = true; blocked && depth < MAX_DEPTH;) {
            blocked = false;
            for (size_t other : std::vector<size_t>(edges[edge.key])) {
                if (!alive[other]) continue;
                const Edge longest = Longest(other);
                if (longest.key != edge.key && longest.length > edge.length * (1.0f + 1e-4f)) {
                    SplitEdge(longest, depth + 1);
                    blocked = true;
                    break;
                }
            }
        }
        for (size_t other : std::vector<size_t>(edges[edge.key]))
            if (alive[other]) Split(other, edge.key);
    }

    // Halves triangle t along its edge `edge`, keeping its winding.
    void Split(size_t t, const EdgeKey& edge) {
        const std::array<uint32_t, 3> tri = triangles[t];
        for (int k = 0; k < 3; ++k) {
            const uint32_t p = tri[k], q = tri[(k + 1) % 3], r = tri[(k + 2) % 3];
            if (KeyOf(mesh.positions[p], mesh.positions[q]) != edge) continue;
            alive[t] = false;
            const uint32_t m = Midpoint(p, q);
            Add({p, m, r});
            Add({m, q, r});
            return;
        }
    }

    Mesh& mesh;
    std::vector<std::array<uint32_t, 3>> triangles;
    std::vector<bool> alive;
    std::map<EdgeKey, std::vector<size_t>> edges;
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> midpoints;
};

// Per-vertex normals from the triangles: flat where the mesh's vertices are split, smooth
// where they are shared, as the builders make them.
std::vector<Vec3> TriangleNormals(const Mesh& mesh, const std::vector<Vec3>& positions) {
    std::vector<Vec3> out(positions.size(), Vec3(0.0f));
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
        const Vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        out[a] += n;
        out[b] += n;
        out[c] += n;
    }
    for (Vec3& n : out) {
        const float length = glm::length(n);
        if (length > 1e-12f) n /= length;
    }
    return out;
}

}  // namespace

MorphTarget MakeDentTarget(const Mesh& mesh, const Vec3& centre, const Vec3& inwards, const DentOptions& options) {
    MorphTarget target;
    target.positionDeltas.assign(mesh.VertexCount(), Vec3(0.0f));
    std::vector<Vec3> dented = mesh.positions;
    for (size_t i = 0; i < mesh.VertexCount(); ++i) {
        const float distance = glm::length(mesh.positions[i] - centre);
        if (distance >= options.radius) continue;
        const float falloff = 1.0f - distance / options.radius;
        target.positionDeltas[i] = inwards * (options.depth * falloff * falloff);
        dented[i] += target.positionDeltas[i];
    }
    // The normals' change is the change of the triangles' normals, so a dent also shades as one.
    const std::vector<Vec3> before = TriangleNormals(mesh, mesh.positions);
    const std::vector<Vec3> after = TriangleNormals(mesh, dented);
    target.normalDeltas.resize(mesh.VertexCount());
    for (size_t i = 0; i < mesh.VertexCount(); ++i) target.normalDeltas[i] = after[i] - before[i];
    return target;
}

void RefineWithin(Mesh& mesh, const std::vector<Sphere>& spheres, float maxEdge) {
    if (!mesh.MorphTargets().empty() || maxEdge <= 0.0f) return;
    Refiner(mesh).Run(spheres, maxEdge);
}

void AddDentTargets(Mesh& mesh, const Bounds& body, const DentOptions& options) {
    const Vec3 middle = body.Center();
    const bool sides = options.layout == DentLayout::Sides;
    const Vec3 centres[4] = {
        sides ? Vec3{body.min.x, middle.y, middle.z} : Vec3{body.min.x, middle.y, body.max.z},  // left / front left
        sides ? Vec3{middle.x, middle.y, body.min.z} : Vec3{body.max.x, middle.y, body.max.z},  // back / front right
        sides ? Vec3{body.max.x, middle.y, middle.z} : Vec3{body.min.x, middle.y, body.min.z},  // right / back left
        sides ? Vec3{middle.x, middle.y, body.max.z} : Vec3{body.max.x, middle.y, body.min.z},  // front / back right
    };
    if (sides) {
        std::vector<Sphere> spheres;
        for (const Vec3& centre : centres) spheres.push_back({centre, options.radius});
        RefineWithin(mesh, spheres, options.radius / 3.0f);
    }
    for (int i = 0; i < 4; ++i) {
        MorphTarget dent = MakeDentTarget(mesh, centres[i], glm::normalize(middle - centres[i]), options);
        mesh.AddMorphTarget(sides ? DENT_SIDE_NAMES[i] : DENT_TARGET_NAMES[i], std::move(dent.positionDeltas),
                            std::move(dent.normalDeltas));
    }
}

}  // namespace Engine
