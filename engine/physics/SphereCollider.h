/*
 * Adds a radius, 0.5 unless set, to the base collider and registers it after the base's own
 * fields.
 */
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    PhysicsField<float> radius{0.5f};
    bool Describe(ShapeDesc& out) const override;
    static void Fields(FieldTable<SphereCollider>& t) {
        BaseFields(t);
        t.Add("radius", &SphereCollider::radius);
    }
};

}  // namespace engine
