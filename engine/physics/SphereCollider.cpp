/*
 * Describes the collider to the physics code as a sphere of its radius.
 */
#include "engine/physics/SphereCollider.h"

namespace engine {

bool SphereCollider::Describe(ShapeDesc& out) const {
    out.kind = ShapeDesc::Kind::Sphere;
    out.radius = radius;
    return true;
}

}  // namespace engine
