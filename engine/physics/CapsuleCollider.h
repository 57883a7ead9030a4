#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
public:
    PhysicsField<float> radius{0.5f};
    /// Full height including both caps.
    PhysicsField<float> height{2.0f};
    /// Axis of the capsule: 0 X, 1 Y, 2 Z.
    PhysicsField<int> direction{1};
    bool Describe(ShapeDesc& out) const override;
    static void Fields(FieldTable<CapsuleCollider>& t) {
        BaseFields(t);
        t.Add("radius", &CapsuleCollider::radius).Add("height", &CapsuleCollider::height).Add("direction", &CapsuleCollider::direction);
    }
};

}  // namespace engine
