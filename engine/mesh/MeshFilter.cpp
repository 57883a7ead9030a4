/*
 * Fills an unset mesh from the library by primitive name, silently in Preload and with a warning
 * for unknown names in Awake.
 */
#include "engine/mesh/MeshFilter.h"

#include "engine/core/Log.h"
#include "engine/mesh/MeshLibrary.h"

namespace engine {

void MeshFilter::Preload() {
    if (!mesh_ && !primitive.empty()) mesh_ = MeshLibrary::Get(primitive);
}

void MeshFilter::Awake() {
    if (mesh_ || primitive.empty()) return;
    mesh_ = MeshLibrary::Get(primitive);
    if (!mesh_) Log::Warning("mesh", "unknown primitive \"" + primitive + "\" on " + gameObject().Path());
}

}  // namespace engine
