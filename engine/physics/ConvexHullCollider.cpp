#include "engine/physics/ConvexHullCollider.h"

namespace engine {

}  // namespace engine
