#include "engine/physics/ConvexHullCollider.h"

namespace engine {

FL_REGISTER_COMPONENT(ConvexHullCollider, "ConvexHullCollider");

}  // namespace engine
