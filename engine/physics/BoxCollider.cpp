#include "engine/physics/BoxCollider.h"

namespace engine {

FL_REGISTER_COMPONENT(BoxCollider, "BoxCollider");

bool BoxCollider::Describe(ShapeDesc& out) const {
    out.kind = ShapeDesc::Kind::Box;
    out.size = size;
    return true;
}

}  // namespace engine
