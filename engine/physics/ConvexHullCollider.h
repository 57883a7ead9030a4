#pragma once
// The convex hull of a mesh: the volume of moving pieces.

#include "engine/physics/MeshCollider.h"

namespace engine {

class ConvexHullCollider : public MeshCollider {
public:
    ConvexHullCollider() { convex = true; }
    static void Fields(FieldTable<ConvexHullCollider>& t) {
        BaseFields(t);
        t.Add("mesh", &ConvexHullCollider::mesh_);
    }
};

}  // namespace engine
