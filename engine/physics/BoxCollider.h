/*
 * A box volume whose full edge lengths are an editable physics field, 1 on each axis by default.
 */
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    PhysicsField<glm::vec3> size{glm::vec3(1)};
    bool Describe(ShapeDesc& out) const override;
    static void Fields(FieldTable<BoxCollider>& t) {
        BaseFields(t);
        t.Add("size", &BoxCollider::size);
    }
};

}  // namespace engine
