/*
 * Describes a collision volume by a mesh, as triangles or as a convex hull.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/mesh/MeshFilter.h"

namespace engine {

void MeshCollider::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    mesh_ = mesh;
    Refresh();
}

bool MeshCollider::Describe(ShapeDesc& out) const {
    out.kind = convex ? ShapeDesc::Kind::ConvexHull : ShapeDesc::Kind::Mesh;
    out.mesh = mesh_;
    // The collider's own mesh wins; with neither, Describe reports no shape.
    if (!out.mesh)
        if (auto* filter = GetComponent<MeshFilter>()) out.mesh = filter->GetMesh();
    return out.mesh != nullptr;
}

}  // namespace engine
