/*
 * Reads a mesh from data and checks it, so that the index list holds whole triangles and each
 * index names a vertex.
 */
#include "engine/nav/NavMeshData.h"

namespace Engine {

NavMeshData NavMeshData::Read(const DataReader& r) {
    r.OnlyFields({"vertices", "triangles"});
    NavMeshData data{r.Get<std::vector<Vec3>>("vertices"), r.Get<std::vector<int>>("triangles")};
    const DataReader triangles = r.Field("triangles");
    if (data.triangles.size() % 3 != 0) triangles.Fail("the count of indices must be a multiple of 3");
    // The negative test comes first, because the cast would turn -1 into a huge size_t.
    for (size_t i = 0; i < data.triangles.size(); ++i)
        if (data.triangles[i] < 0 || static_cast<size_t>(data.triangles[i]) >= data.vertices.size())
            triangles.Element(i).Fail("no vertex with this index");
    return data;
}

}  // namespace Engine
