#pragma once
// Model: a procedural mesh described in data (data/Models/<name>.json), read through Assets:
//   { "parts": [
//       { "shape": "RoundedBox", "size": [1.8, 0.6, 3.6], "position": [0, 0.5, 0],
//         "rotation": [0, 0, 0], "color": [0.9, 0.2, 0.2, 1], "radius": 0.12, "segments": 3,
//         "body": true },
//       { "shape": "Wedge", "size": [1.6, 0.5, 1.8], "top": [0.2, 0.7], "color": [...] },
//       { "shape": "Cylinder", "size": [0.6, 0.3, 0.6], "segments": 16, "rotation": [0, 0, 90] },
//       { "shape": "Plane", "size": [4, 0, 4] } ],
//     "dents": { "radius": 0.5, "depth": 0.15, "layout": "Sides" } }
// Only "shape" and "size" are required; "position", "rotation" (Euler degrees) default to zero,
// "color" to white. "radius" and "segments" belong to RoundedBox, "segments" to Cylinder,
// "top" to Wedge (see MeshBuilder). "dents" adds the four dent morph targets around the box
// of the parts marked "body" (all parts when none is); "layout" is Corners (the default) or
// Sides (see DentMorphs).
#include <memory>
#include <vector>

#include "engine/assets/DataReader.h"
#include "engine/core/EnumInfo.h"
#include "engine/render/DentMorphs.h"
#include "engine/render/Mesh.h"

namespace Engine {

enum class MeshShape { Box, RoundedBox, Cylinder, Wedge, Plane };

template <>
struct EnumInfo<MeshShape> {
    static constexpr EnumMember<MeshShape> members[] = {{"Box", MeshShape::Box},
                                                        {"RoundedBox", MeshShape::RoundedBox},
                                                        {"Cylinder", MeshShape::Cylinder},
                                                        {"Wedge", MeshShape::Wedge},
                                                        {"Plane", MeshShape::Plane}};
};

struct ModelPart {
    MeshShape shape = MeshShape::Box;
    Vec3 size{1.0f};
    Vec3 position{0.0f};
    Vec3 rotation{0.0f};
    Vec4 color{1.0f};
    float radius = 0.1f;
    int segments = 3;
    Vec2 top{0.0f};
    bool body = false;
};

class Model {
public:
    static Model Read(const DataReader& reader);
    // Builds the mesh of these parts (and the dents, when given).
    static std::shared_ptr<const Mesh> BuildMesh(const std::vector<ModelPart>& parts, const DentOptions* dents);

    const std::vector<ModelPart>& Parts() const { return parts; }
    const std::shared_ptr<const Mesh>& GetMesh() const { return mesh; }

private:
    std::vector<ModelPart> parts;
    std::shared_ptr<const Mesh> mesh;
};

}  // namespace Engine
