/*
 * Records where an agent should go, while NavMesh does the walking in its fixed step.
 * SetDestination raises requestPending, which that step turns into a crowd request.
 */
#include "engine/nav/NavAgent.h"

#include "engine/nav/NavMesh.h"

#include <glm/geometric.hpp>

namespace engine {

void NavAgent::OnEnable() { NavMesh::Get().Register(*this); }

void NavAgent::OnDisable() {
    if (auto* nav = Engine::Get().FindSystem<NavMesh>()) nav->Unregister(*this);
    velocity_ = glm::vec3(0);
}

bool NavAgent::SetDestination(const glm::vec3& target) {
    glm::vec3 onMesh;
    if (!NavMesh::Get().SamplePosition(target, onMesh, 4)) return false;
    // Repeating a target each frame must not restart the path or clear the arrival flag.
    if (hasDestination_ && glm::distance(onMesh, destination_) < 0.01f) return true;  // already heading there
    destination_ = onMesh;
    hasDestination_ = true;
    arrived_ = false;
    requestPending = true;
    // A straight-line estimate until the next step measures the path.
    remaining_ = glm::distance(transform().Position(), onMesh);
    return true;
}

void NavAgent::ResetPath() {
    hasDestination_ = false;
    arrived_ = false;
    requestPending = false;
    remaining_ = 0;  // the crowd drops the target on the next step
}

bool NavAgent::Warp(const glm::vec3& position) {
    glm::vec3 onMesh;
    if (!NavMesh::Get().SamplePosition(position, onMesh, 4)) return false;
    // The next step notices the jump from lastWritten and adds the agent to the crowd again here.
    transform().SetPosition(onMesh);
    return true;
}

}  // namespace engine
