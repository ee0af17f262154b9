#include "engine/render/DentMorphs.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cmath>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Engine {
namespace {

// A vertex position as a key: vertices of different faces at one point share it.
using PointKey = std::tuple<long long, long long, long long>;

PointKey KeyOf(const Vec3& p) {
    constexpr float GRID = 1e4f;
    return {std::llround(p.x * GRID), std::llround(p.y * GRID), std::llround(p.z * GRID)};
}

struct PointKeyHash {
    size_t operator()(const PointKey& key) const {
        const auto [x, y, z] = key;
        uint64_t h = static_cast<uint64_t>(x) * 0x9E3779B97F4A7C15ull;
        h ^= static_cast<uint64_t>(y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
        h ^= static_cast<uint64_t>(z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
        return static_cast<size_t>(h);
    }
};

// Two 32-bit ids, the smaller first: an edge between two points, or the two ends of a midpoint.
uint64_t PairKey(uint32_t a, uint32_t b) {
    if (b < a) std::swap(a, b);
    return (static_cast<uint64_t>(a) << 32) | b;
}

// An open-addressing table from 64-bit keys to small values. The refinement's time goes mostly
// to its lookups, and a hash map's node per entry would miss the cache at each.
template <typename V>
class FlatTable {
public:
    explicit FlatTable(size_t expected) {
        size_t capacity = 16;
        while (capacity < expected * 2) capacity *= 2;
        keys.assign(capacity, EMPTY);
        values.resize(capacity);
    }

    // The value of the key, made from `value` when the key is new; true when it was.
    // The pointer holds until the next insertion.
    std::pair<V*, bool> Emplace(uint64_t key, const V& value) {
        if ((count + 1) * 2 > keys.size()) Grow();
        const size_t slot = SlotOf(key);
        if (keys[slot] == key) return {&values[slot], false};
        keys[slot] = key;
        values[slot] = value;
        ++count;
        return {&values[slot], true};
    }
    const V* Find(uint64_t key) const {
        const size_t slot = SlotOf(key);
        return keys[slot] == key ? &values[slot] : nullptr;
    }

private:
    static constexpr uint64_t EMPTY = ~0ull;  // no pair of 32-bit ids makes it

    size_t SlotOf(uint64_t key) const {
        uint64_t h = key;  // the mix of splitmix64: nearby ids land far apart
        h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
        h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
        h ^= h >> 31;
        const size_t mask = keys.size() - 1;
        size_t slot = static_cast<size_t>(h) & mask;
        while (keys[slot] != EMPTY && keys[slot] != key) slot = (slot + 1) & mask;
        return slot;
    }
    void Grow() {
        std::vector<uint64_t> oldKeys(keys.size() * 2, EMPTY);
        std::vector<V> oldValues(values.size() * 2);
        oldKeys.swap(keys);
        oldValues.swap(values);
        for (size_t i = 0; i < oldKeys.size(); ++i)
            if (oldKeys[i] != EMPTY) {
                const size_t slot = SlotOf(oldKeys[i]);
                keys[slot] = oldKeys[i];
                values[slot] = oldValues[i];
            }
    }

    std::vector<uint64_t> keys;
    std::vector<V> values;
    size_t count = 0;
};

bool Reaches(const Vec3& a, const Vec3& b, const Vec3& c, const std::vector<Sphere>& spheres) {
    const Vec3 low = glm::min(a, glm::min(b, c)), high = glm::max(a, glm::max(b, c));
    for (const Sphere& s : spheres)
        if (glm::length(glm::clamp(s.center, low, high) - s.center) < s.radius) return true;
    return false;
}

class Refiner {
public:
    // The tables start with room for the refinement's usual growth.
    explicit Refiner(Mesh& mesh) : mesh(mesh), edges(mesh.indices.size() * 4), midpoints(mesh.VertexCount() * 2) {
        points.reserve(mesh.VertexCount() * 2);
        pointOf.reserve(mesh.VertexCount() * 4);
        links.reserve(mesh.indices.size() * 6);
        for (const Vec3& p : mesh.positions) pointOf.push_back(PointOf(p));
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
            Add({mesh.indices[i], mesh.indices[i + 1], mesh.indices[i + 2]});
    }

    // Longest-edge bisection: a triangle is halved across its longest edge, and a neighbour
    // along that edge whose own longest edge is longer is halved across that one first, so the
    // triangles stay well shaped and the refinement ends.
    void Run(const std::vector<Sphere>& spheres, float maxEdge) {
        // A guard against runaway refinement of a huge mesh with tiny edges.
        constexpr size_t MAX_VERTICES = 100000;
        const size_t startTriangles = triangles.size();
        for (size_t t = 0; t < triangles.size() && mesh.VertexCount() < MAX_VERTICES; ++t) {
            while (alive[t] && mesh.VertexCount() < MAX_VERTICES) {
                const auto& tri = triangles[t];
                if (!Reaches(mesh.positions[tri[0]], mesh.positions[tri[1]], mesh.positions[tri[2]], spheres)) break;
                const Edge longest = Longest(t);
                if (longest.length <= maxEdge) break;
                SplitEdge(longest, 0);
            }
        }
        if (triangles.size() == startTriangles) return;  // nothing reached: the mesh stays as it was
        // The vertices that were there keep their places, so the triangles they made still
        // draw the surface at rest.
        if (mesh.restIndices.empty()) mesh.restIndices = std::move(mesh.indices);
        mesh.indices.clear();
        for (size_t t = 0; t < triangles.size(); ++t)
            if (alive[t]) mesh.indices.insert(mesh.indices.end(), triangles[t].begin(), triangles[t].end());
        // Models keep their meshes for the whole run: no spare room from the growth.
        mesh.positions.shrink_to_fit();
        mesh.normals.shrink_to_fit();
        mesh.colors.shrink_to_fit();
        mesh.indices.shrink_to_fit();
        mesh.RecalculateBounds();
    }

private:
    // The id of the point a position lies at; vertices at one point share it.
    uint32_t PointOf(const Vec3& p) {
        const auto [it, added] = points.try_emplace(KeyOf(p), static_cast<uint32_t>(points.size()));
        return it->second;
    }

    uint64_t EdgeOf(uint32_t a, uint32_t b) const { return PairKey(pointOf[a], pointOf[b]); }

    void Add(const std::array<uint32_t, 3>& tri) {
        const auto id = static_cast<uint32_t>(triangles.size());
        triangles.push_back(tri);
        alive.push_back(true);
        for (int k = 0; k < 3; ++k) {
            const auto link = static_cast<uint32_t>(links.size());
            links.push_back({id, NONE});
            const auto [list, added] = edges.Emplace(EdgeOf(tri[k], tri[(k + 1) % 3]), EdgeList{link, link});
            if (!added) links[std::exchange(list->last, link)].next = link;
        }
    }

    uint32_t Midpoint(uint32_t a, uint32_t b) {
        const uint64_t key = PairKey(a, b);
        if (const uint32_t* known = midpoints.Find(key)) return *known;
        const uint32_t index = static_cast<uint32_t>(mesh.positions.size());
        mesh.positions.push_back((mesh.positions[a] + mesh.positions[b]) * 0.5f);
        const Vec3 normal = mesh.normals[a] + mesh.normals[b];
        mesh.normals.push_back(glm::length(normal) > 1e-6f ? glm::normalize(normal) : mesh.normals[a]);
        mesh.colors.push_back((mesh.colors[a] + mesh.colors[b]) * 0.5f);
        pointOf.push_back(PointOf(mesh.positions.back()));
        midpoints.Emplace(key, index);
        return index;
    }

    struct Edge {
        uint64_t key = 0;
        float length = 0.0f;
    };

    Edge Longest(size_t t) const {
        const auto& tri = triangles[t];
        Edge best;
        for (int k = 0; k < 3; ++k) {
            const uint32_t a = tri[k], b = tri[(k + 1) % 3];
            const float length = glm::length(mesh.positions[b] - mesh.positions[a]);
            if (length > best.length) best = {EdgeOf(a, b), length};
        }
        return best;
    }

    // The triangles along an edge, in the order they came: splitting a neighbour may add some,
    // so the walk starts again after each.
    void SplitEdge(const Edge& edge, int depth) {
        constexpr int MAX_DEPTH = 32;
        const uint32_t first = edges.Find(edge.key)->first;
        for (bool blocked = true; blocked && depth < MAX_DEPTH;) {
            blocked = false;
            for (uint32_t link = first; link != NONE; link = links[link].next) {
                const uint32_t other = links[link].triangle;
                if (!alive[other]) continue;
                const Edge longest = Longest(other);
                if (longest.key != edge.key && longest.length > edge.length * (1.0f + 1e-4f)) {
                    SplitEdge(longest, depth + 1);
                    blocked = true;
                    break;
                }
            }
        }
        // Halving these adds none along this edge: the halves meet it at the midpoint.
        for (uint32_t link = first; link != NONE; link = links[link].next)
            if (alive[links[link].triangle]) Split(links[link].triangle, edge.key);
    }

    // Halves triangle t along its edge `edge`, keeping its winding.
    void Split(size_t t, uint64_t edge) {
        const std::array<uint32_t, 3> tri = triangles[t];
        for (int k = 0; k < 3; ++k) {
            const uint32_t p = tri[k], q = tri[(k + 1) % 3], r = tri[(k + 2) % 3];
            if (EdgeOf(p, q) != edge) continue;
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
    std::unordered_map<PointKey, uint32_t, PointKeyHash> points;
    std::vector<uint32_t> pointOf;  // per vertex
    // Per edge a list of the triangles along it, linked through `links`.
    static constexpr uint32_t NONE = UINT32_MAX;
    struct Link {
        uint32_t triangle, next;
    };
    struct EdgeList {
        uint32_t first, last;
    };
    FlatTable<EdgeList> edges;
    std::vector<Link> links;
    FlatTable<uint32_t> midpoints;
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

// One dent's offsets for every vertex; `restNormals` are TriangleNormals of the mesh as it is.
struct DentOffsets {
    std::vector<Vec3> positions, normals;
};

DentOffsets DentTarget(const Mesh& mesh, const std::vector<Vec3>& restNormals, const Vec3& centre, const Vec3& inwards,
                       const DentOptions& options) {
    DentOffsets offsets;
    offsets.positions.assign(mesh.VertexCount(), Vec3(0.0f));
    std::vector<Vec3> dented = mesh.positions;
    for (size_t i = 0; i < mesh.VertexCount(); ++i) {
        const float distance = glm::length(mesh.positions[i] - centre);
        if (distance >= options.radius) continue;
        const float falloff = 1.0f - distance / options.radius;
        offsets.positions[i] = inwards * (options.depth * falloff * falloff);
        dented[i] += offsets.positions[i];
    }
    // The normals' change is the change of the triangles' normals, so a dent also shades as one.
    const std::vector<Vec3> after = TriangleNormals(mesh, dented);
    offsets.normals.resize(mesh.VertexCount());
    for (size_t i = 0; i < mesh.VertexCount(); ++i) offsets.normals[i] = after[i] - restNormals[i];
    return offsets;
}

}  // namespace

MorphTarget MakeDentTarget(const Mesh& mesh, const Vec3& centre, const Vec3& inwards, const DentOptions& options) {
    const DentOffsets offsets = DentTarget(mesh, TriangleNormals(mesh, mesh.positions), centre, inwards, options);
    return MorphTarget::FromOffsets({}, offsets.positions, offsets.normals);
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
    const std::vector<Vec3> restNormals = TriangleNormals(mesh, mesh.positions);
    for (int i = 0; i < 4; ++i) {
        DentOffsets dent = DentTarget(mesh, restNormals, centres[i], glm::normalize(middle - centres[i]), options);
        mesh.AddMorphTarget(sides ? DENT_SIDE_NAMES[i] : DENT_TARGET_NAMES[i], std::move(dent.positions),
                            std::move(dent.normals));
    }
}

}  // namespace Engine
