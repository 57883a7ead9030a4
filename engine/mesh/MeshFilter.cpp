#include "engine/mesh/MeshFilter.h"

#include "engine/core/Log.h"

namespace engine {

void MeshFilter::Awake() {
    if (mesh_ || primitive.empty()) return;
    if (primitive == "Cube") mesh_ = Mesh::Cube();
    else Log::Warning("mesh", "unknown primitive \"" + primitive + "\" on " + gameObject().Path());
}

}  // namespace engine
