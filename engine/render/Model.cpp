/*
 * Turns a model's data into one mesh. Model::Read checks the fields, makes a ModelPart of each
 * element of "parts" through ReadPart, and hands the list, with the dent settings when there are
 * any, to BuildMesh. BuildMesh needs no data reader: it appends the parts to one MeshBuilder,
 * notes which indices each part took, finds the triangles that show at rest, and adds the dent
 * targets last.
 */
#include "engine/render/Model.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/render/HiddenFaces.h"
#include "engine/render/MeshBuilder.h"

namespace Engine {
namespace {

// Reads one part and checks it in the order shape, size, colour, then the fields of that shape.
// The shape comes first because it decides which fields are allowed and which checks follow.
// Fields a shape does not take keep ModelPart's defaults.
ModelPart ReadPart(const DataReader& r) {
    r.ExpectObject();
    ModelPart part;
    part.shape = r.Get<MeshShape>("shape");
    switch (part.shape) {
        case MeshShape::RoundedBox:
            r.OnlyFields({"shape", "size", "position", "rotation", "color", "body", "radius", "segments"});
            break;
        case MeshShape::Cylinder:
            r.OnlyFields({"shape", "size", "position", "rotation", "color", "body", "segments"});
            break;
        case MeshShape::Wedge: r.OnlyFields({"shape", "size", "position", "rotation", "color", "body", "top"}); break;
        default: r.OnlyFields({"shape", "size", "position", "rotation", "color", "body"}); break;
    }
    part.size = r.Get<Vec3>("size");
    // A plane lies in x and z, so its y size may be 0, as in [4, 0, 4]; a negative y is still
    // refused, and so is 0 on any other side.
    const bool flat = part.shape == MeshShape::Plane;
    for (int axis = 0; axis < 3; ++axis)
        if (part.size[axis] < 0.0f || (part.size[axis] == 0.0f && !(flat && axis == 1)))
            r.Field("size").Fail("every side must be greater than 0, got " + DataReader::Describe(r.Node()["size"]));
    part.position = r.Get<Vec3>("position", Vec3(0.0f));
    part.rotation = r.Get<Vec3>("rotation", Vec3(0.0f));
    part.color = r.Get<Vec4>("color", Vec4(1.0f));
    for (int channel = 0; channel < 4; ++channel)
        if (part.color[channel] < 0.0f || part.color[channel] > 1.0f)
            r.Field("color").Fail("channels go from 0 to 1, got " + DataReader::Describe(r.Node()["color"]));
    part.body = r.Get<bool>("body", false);
    if (part.shape == MeshShape::RoundedBox) {
        // The limit is half the smallest side, where opposite roundings meet. For size [1.8, 0.6,
        // 3.6] the smallest side is 0.6, so the default radius is 0.06 and the largest allowed
        // 0.3.
        const float smallest = std::min({part.size.x, part.size.y, part.size.z});
        part.radius = r.Get<float>("radius", 0.1f * smallest);
        if (part.radius <= 0.0f || part.radius > smallest * 0.5f)
            r.Field("radius").Fail("must be above 0 and at most half the smallest side (" +
                                   std::to_string(smallest * 0.5f) + "), got " + std::to_string(part.radius));
        part.segments = r.Get<int>("segments", 3);
        if (part.segments < 1 || part.segments > 16)
            r.Field("segments").Fail("must be from 1 to 16, got " + std::to_string(part.segments));
    }
    if (part.shape == MeshShape::Cylinder) {
        part.segments = r.Get<int>("segments", 16);
        if (part.segments < 3 || part.segments > 128)
            r.Field("segments").Fail("must be from 3 to 128, got " + std::to_string(part.segments));
    }
    if (part.shape == MeshShape::Wedge) {
        part.top = r.Get<Vec2>("top", Vec2(0.0f));
        if (part.top.x < 0.0f || part.top.x > part.top.y || part.top.y > 1.0f)
            r.Field("top").Fail("must be [start, end] with 0 <= start <= end <= 1, got " +
                                DataReader::Describe(r.Node()["top"]));
    }
    return part;
}

}  // namespace

Model Model::Read(const DataReader& r) {
    r.ExpectObject();
    r.OnlyFields({"parts", "dents"});
    Model model;
    r.ForEach("parts", [&](const DataReader& element) { model.parts.push_back(ReadPart(element)); });
    if (model.parts.empty()) r.Field("parts").Fail("a model needs at least one part");
    DentOptions dents;
    const bool hasDents = r.Has("dents");
    if (hasDents) {
        const DataReader d = r.Field("dents");
        d.ExpectObject();
        d.OnlyFields({"radius", "depth", "layout"});
        dents.radius = d.Get<float>("radius", dents.radius);
        dents.depth = d.Get<float>("depth", dents.depth);
        dents.layout = d.Get<DentLayout>("layout", dents.layout);
        if (dents.radius <= 0.0f) d.Field("radius").Fail("must be greater than 0");
        if (dents.depth <= 0.0f) d.Field("depth").Fail("must be greater than 0");
    }
    model.mesh = BuildMesh(model.parts, hasDents ? &dents : nullptr);
    return model;
}

std::shared_ptr<const Mesh> Model::BuildMesh(const std::vector<ModelPart>& parts, const DentOptions* dents) {
    MeshBuilder builder;
    Bounds body, all;
    std::vector<MeshPart> ranges;
    for (const ModelPart& part : parts) {
        const Mat4 placement = MeshBuilder::Placement(part.position, part.rotation);
        // A part's triangles are the stretch of the index buffer its call adds: with 36 indices
        // before and 60 after, the range starts at 36 and holds 24.
        const size_t firstIndex = builder.IndexCount();
        switch (part.shape) {
            case MeshShape::Box: builder.Box(part.size, part.color, placement); break;
            case MeshShape::RoundedBox:
                builder.RoundedBox(part.size, part.radius, part.segments, part.color, placement);
                break;
            case MeshShape::Cylinder: builder.Cylinder(part.size, part.segments, part.color, placement); break;
            case MeshShape::Wedge: builder.Wedge(part.size, part.top, part.color, placement); break;
            case MeshShape::Plane: builder.Plane({part.size.x, part.size.z}, part.color, placement); break;
        }
        ranges.push_back({firstIndex, builder.IndexCount() - firstIndex, part.shape != MeshShape::Plane});
        const Bounds box = Bounds::FromCenterSize(Vec3(0.0f), part.size).Transformed(placement);
        all.Encapsulate(box);
        if (part.body) body.Encapsulate(box);
    }
    auto mesh = std::make_shared<Mesh>(builder.Build());
    // Faces inside other parts are left out of what is drawn at rest; a dent, which moves the
    // body's surface, draws every triangle.
    std::vector<uint32_t> visible = VisibleTriangles(*mesh, ranges);
    // Compared before the dents are added, because a refinement may add triangles to mesh->indices
    // and the counts would no longer tell whether hidden faces were dropped.
    const bool dropsSome = visible.size() < mesh->indices.size();
    if (dents) AddDentTargets(*mesh, body.IsEmpty() ? all : body, *dents);
    if (dropsSome) {
        // Without morph targets nothing can uncover the hidden faces, so they go for good;
        // otherwise the full list stays in indices and the shorter one sits beside it for drawing
        // at rest.
        if (mesh->MorphTargets().empty())
            mesh->indices = std::move(visible);
        else
            mesh->restIndices = std::move(visible);  // the refinement keeps the vertices it found
    }
    return mesh;
}

}  // namespace Engine
