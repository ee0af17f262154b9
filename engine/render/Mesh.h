#pragma once
// Mesh: triangles on the CPU: positions, normals and colours per vertex, and indices.
// Triangles wind so that cross(b - a, c - a) points out of the surface; the renderer culls
// the other side.
// Morph targets are named sets of per-vertex offsets (positions and normals) that a
// MorphMeshRenderer blends in by weight: the car body's dents are four of them. A mesh refined
// for its morphs (RefineWithin) keeps its coarser triangles as well, over the same vertices,
// for the renderers that blend nothing in; a model leaves out of those the faces its other
// parts hide (HiddenFaces).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Bounds.h"

namespace Engine {

// Only the vertices a target moves are kept: a dent reaches a few hundred of a car's thousands.
struct MorphTarget {
    std::string name;
    std::vector<uint32_t> vertices;    // ascending
    std::vector<Vec3> positionDeltas;  // one per entry of `vertices`
    std::vector<Vec3> normalDeltas;    // one per entry of `vertices`

    // The offsets of one vertex of the mesh: zero for those the target leaves alone.
    Vec3 PositionDelta(size_t vertex) const;
    Vec3 NormalDelta(size_t vertex) const;

    // The target of offsets given for every vertex (normal deltas may be empty: none).
    static MorphTarget FromOffsets(std::string name, const std::vector<Vec3>& positionDeltas,
                                   const std::vector<Vec3>& normalDeltas);
};

class Mesh {
public:
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec4> colors;
    std::vector<uint32_t> indices;
    // The triangles to draw while no morph target is blended in, when fewer than `indices` show
    // that surface (the added vertices lie on it, the hidden faces stay hidden; only a morph
    // moves them); empty: `indices`.
    std::vector<uint32_t> restIndices;

    size_t VertexCount() const { return positions.size(); }
    size_t TriangleCount() const { return indices.size() / 3; }
    const std::vector<uint32_t>& RestIndices() const { return restIndices.empty() ? indices : restIndices; }

    // The box around the vertices, as of the last RecalculateBounds (MeshBuilder::Build calls it).
    const Bounds& LocalBounds() const { return bounds; }
    // The box around the vertices with every morph target at full weight as well.
    const Bounds& MorphedBounds() const { return morphedBounds; }
    void RecalculateBounds();

    const std::vector<MorphTarget>& MorphTargets() const { return morphTargets; }
    // Adds a target from offsets for every vertex; normal deltas may be empty (no change of
    // normals). Both must otherwise hold one entry per vertex. Returns the target's index.
    size_t AddMorphTarget(std::string name, std::vector<Vec3> positionDeltas, std::vector<Vec3> normalDeltas = {});
    // The index of the target with this name, or -1.
    int FindMorphTarget(const std::string& name) const;

    // Positions and normals with the targets blended in by `weights` (one per target, missing
    // ones count as 0); normals come out unit length.
    void Blend(const std::vector<float>& weights, std::vector<Vec3>& outPositions, std::vector<Vec3>& outNormals) const;

private:
    Bounds bounds;
    Bounds morphedBounds;
    std::vector<MorphTarget> morphTargets;
};

}  // namespace Engine
