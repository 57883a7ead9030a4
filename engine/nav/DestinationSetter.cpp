/*
 * Hands the target's current position to this object's NavAgent every update, if both exist.
 */
#include "engine/nav/DestinationSetter.h"

#include "engine/nav/NavAgent.h"

namespace engine {

void DestinationSetter::Update() {
    GameObject* t = target.Get();
    auto* agent = GetComponent<NavAgent>();
    if (!t || !agent) return;
    agent->SetDestination(t->transform.Position());
}

}  // namespace engine
