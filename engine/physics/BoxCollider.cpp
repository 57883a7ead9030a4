/*
 * Describes the volume as a box, setting only kind and size.
 */
#include "engine/physics/BoxCollider.h"

namespace engine {

bool BoxCollider::Describe(ShapeDesc& out) const {
    out.kind = ShapeDesc::Kind::Box;
    out.size = size;
    return true;
}

}  // namespace engine
