#pragma once
// A collision mesh. Static scenery and kinematic bodies collide with its triangles; on a moving
// (dynamic) body, or with `convex` set, the volume is the convex hull of its vertices.

#include "engine/mesh/Mesh.h"
#include "engine/physics/Collider.h"

#include <memory>

namespace engine {

class MeshCollider : public Collider {
public:
    PhysicsField<bool> convex{false};

    /// The mesh; when none is set, the object's MeshFilter mesh is used.
    const std::shared_ptr<Mesh>& SharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh);

    bool Describe(ShapeDesc& out) const override;
    bool DescribedByOtherComponents() const override { return !mesh_.Get(); }
    static void Fields(FieldTable<MeshCollider>& t) {
        BaseFields(t);
        t.Add("convex", &MeshCollider::convex).Add("mesh", &MeshCollider::mesh_);
    }

protected:
    PhysicsField<std::shared_ptr<Mesh>> mesh_;
};

}  // namespace engine
