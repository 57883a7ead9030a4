/*
 * Holds the component in the draw list of its kind from enabling until disabling.
 */
#include "engine/mesh/MeshRenderer.h"

#include "engine/mesh/Visibles.h"

namespace engine {

void MeshRenderer::OnEnable() { Visibles::Join(Visible::MeshRenderer, *this, visibleSlot_); }
void MeshRenderer::OnDisable() { Visibles::Leave(Visible::MeshRenderer, visibleSlot_); }

}  // namespace engine
