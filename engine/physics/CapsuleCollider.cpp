/*
 * Describes the volume as a capsule by radius, full height and axis index.
 */
#include "engine/physics/CapsuleCollider.h"

namespace engine {

bool CapsuleCollider::Describe(ShapeDesc& out) const {
    out.kind = ShapeDesc::Kind::Capsule;
    out.radius = radius;
    out.height = height;
    out.direction = direction;
    return true;
}

}  // namespace engine
