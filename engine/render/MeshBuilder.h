#pragma once
// MeshBuilder: the procedural low-poly shapes that cars, buildings and boards are made of.
// Each shape is centred on the origin inside a box of the given size, then placed by an
// optional transform, so several parts combine into one mesh:
//   Mesh car = MeshBuilder()
//                  .RoundedBox({1.8f, 0.6f, 3.6f}, 0.12f, 3, red, Translate({0, 0.5f, 0}))
//                  .Cylinder({0.6f, 0.3f, 0.6f}, 16, black, wheelPlacement)
//                  .Build();
// Flat faces get their own vertices (hard edges); the rounded box and the cylinder's side are
// smooth.
#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace Engine {

class MeshBuilder {
public:
    // A box of size.x by size.y by size.z.
    MeshBuilder& Box(const Vec3& size, const Vec4& color, const Mat4& transform = Mat4(1.0f));
    // A box whose edges and corners are rounded with this radius (clamped to half the smallest
    // side), each rounding made of `segments` steps.
    MeshBuilder& RoundedBox(const Vec3& size, float radius, int segments, const Vec4& color,
                            const Mat4& transform = Mat4(1.0f));
    // A cylinder along y: size.x and size.z are its diameters, size.y its height.
    MeshBuilder& Cylinder(const Vec3& size, int segments, const Vec4& color, const Mat4& transform = Mat4(1.0f));
    // A ramp prism along x: the bottom spans the whole depth (z), the top only the part between
    // top.x and top.y (fractions of the depth from the back, -z). {0, 0} is a ramp that rises
    // towards the back, like a windscreen; {0.2, 0.7} a cabin with a sloped front and back.
    MeshBuilder& Wedge(const Vec3& size, const Vec2& top, const Vec4& color, const Mat4& transform = Mat4(1.0f));
    // A flat rectangle in the xz plane, facing up: size.x by size.y (along z).
    MeshBuilder& Plane(const Vec2& size, const Vec4& color, const Mat4& transform = Mat4(1.0f));
    // Another mesh's triangles (not its morph targets), placed by the transform.
    MeshBuilder& Append(const Mesh& mesh, const Mat4& transform = Mat4(1.0f));

    size_t VertexCount() const { return mesh.VertexCount(); }
    size_t IndexCount() const { return mesh.indices.size(); }
    // The finished mesh, bounds computed; the builder is empty afterwards.
    Mesh Build();

    // Placement helpers: translate, then rotate (Euler degrees as EulerToQuat), then scale.
    static Mat4 Placement(const Vec3& position, const Vec3& eulerDegrees = Vec3(0.0f), const Vec3& scale = Vec3(1.0f));

private:
    Mesh mesh;
};

}  // namespace Engine
