#pragma once
// An agent that walks the navigation mesh towards its destination, steering round others.

#include "engine/core/Component.h"

#include <glm/vec3.hpp>

namespace engine {

class NavAgent : public Component {
public:
    float speed = 3.5f;
    float acceleration = 8;
    float radius = 0.5f;
    float height = 2;
    /// The agent stops this far from its destination and counts as arrived.
    float stoppingDistance = 0;
    /// The movement switch: a stopped agent stands where it is and keeps its destination.
    bool isStopped = false;
    /// Turns the object to face where it walks.
    bool updateRotation = true;

    /// Heads for the nearest point of the mesh to `target`; false when the mesh has none near it.
    bool SetDestination(const glm::vec3& target);
    void ResetPath();
    bool HasDestination() const { return hasDestination_; }
    const glm::vec3& Destination() const { return destination_; }
    /// The arrival flag: true once the agent stands at its destination (within stoppingDistance),
    /// or, as several cannot stand on one spot, once it touches another agent heading there that
    /// arrived before it or that it reached the spot together with, nearer to it.
    bool HasArrived() const { return arrived_; }
    /// Distance left along the path, or 0 without a destination.
    float RemainingDistance() const { return remaining_; }
    glm::vec3 Velocity() const { return velocity_; }
    /// Puts the agent at a point of the mesh at once.
    bool Warp(const glm::vec3& position);

    void OnEnable() override;
    void OnDisable() override;

    static void Fields(FieldTable<NavAgent>& t) {
        t.Add("speed", &NavAgent::speed)
            .Add("acceleration", &NavAgent::acceleration)
            .Add("radius", &NavAgent::radius)
            .Add("height", &NavAgent::height)
            .Add("stoppingDistance", &NavAgent::stoppingDistance)
            .Add("isStopped", &NavAgent::isStopped)
            .Add("updateRotation", &NavAgent::updateRotation);
    }

private:
    // Crowd bookkeeping, kept by the mesh's crowd step.
    friend class NavMesh;
    int crowdIndex = -1;
    ListSlot meshSlot;
    bool requestPending = false;
    bool wasStopped = false;
    glm::vec3 lastWritten{0};
    glm::vec3 destination_{0};
    glm::vec3 velocity_{0};
    bool hasDestination_ = false;
    bool arrived_ = false;
    float remaining_ = 0;
};

}  // namespace engine
