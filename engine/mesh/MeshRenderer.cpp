#include "engine/mesh/MeshRenderer.h"

namespace engine {

}  // namespace engine
