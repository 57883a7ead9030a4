/*
 * Registers the component as navigation scenery while enabled; removal is skipped when no NavMesh
 * system is found.
 */
#include "engine/nav/NavWalkable.h"

#include "engine/nav/NavMesh.h"

namespace engine {

void NavWalkable::OnEnable() { NavMesh::Get().AddWalkable(*this); }

void NavWalkable::OnDisable() {
    if (auto* nav = Engine::Get().FindSystem<NavMesh>()) nav->RemoveWalkable(*this);
}

}  // namespace engine
