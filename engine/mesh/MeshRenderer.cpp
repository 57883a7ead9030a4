#include "engine/mesh/MeshRenderer.h"

namespace engine {

FL_REGISTER_COMPONENT(MeshRenderer, "MeshRenderer");

}  // namespace engine
