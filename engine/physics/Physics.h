#pragma once
// Scene queries (rays, spheres), contact records and the layer collision matrix.
//
// Lifetimes: query results live in the caller's lists until the caller fills them again; the
// colliders they name stay valid until the end of the frame (destruction is deferred), so hold a
// Handle to keep one longer. A Collision handed to OnCollisionEnter is valid during the call only.

#include "engine/core/Layers.h"

#include <glm/vec3.hpp>

#include <array>
#include <limits>
#include <vector>

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

/// Whether a query sees trigger volumes. They are seen by default.
enum class QueryTriggerInteraction { Collide, Ignore };

struct RaycastHit {
    Collider* collider = nullptr;
    glm::vec3 point{0};
    glm::vec3 normal{0};
    float distance = 0;
    GameObject* gameObject() const;
    Transform* transform() const;
    Rigidbody* rigidbody() const;
};

struct ContactPoint {
    glm::vec3 point{0};
    /// Points from the other volume towards this one.
    glm::vec3 normal{0};
    float separation = 0;
};

/// A contact as the components of one side see it: the other volume and the impact.
struct Collision {
    Collider* collider = nullptr;  // the other volume
    GameObject* gameObject = nullptr;
    Rigidbody* rigidbody = nullptr;  // the other body, if any
    /// This side's velocity minus the other's, just before the step that made the contact.
    glm::vec3 relativeVelocity{0};
    int contactCount = 0;
    std::array<ContactPoint, 4> contacts{};
    const ContactPoint& GetContact(int index) const { return contacts[size_t(index)]; }
};

class Physics {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    /// The nearest volume along the ray, within `maxDistance` and `layerMask`.
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity, uint32_t layerMask = Layers::kDefaultRaycastMask,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance = kInfinity,
                        uint32_t layerMask = Layers::kDefaultRaycastMask,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    /// Every volume along the ray, nearest first, written into `hits` (cleared first); returns the count.
    static int RaycastAll(const glm::vec3& origin, const glm::vec3& direction, std::vector<RaycastHit>& hits,
                          float maxDistance = kInfinity, uint32_t layerMask = Layers::kDefaultRaycastMask,
                          QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    static std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                              float maxDistance = kInfinity,
                                              uint32_t layerMask = Layers::kDefaultRaycastMask,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    /// The volumes touching the sphere, written into `out` (cleared first); returns the count.
    static int OverlapSphere(const glm::vec3& center, float radius, std::vector<Collider*>& out,
                             uint32_t layerMask = ~0u, QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);

    /// The layer collision matrix: volumes on layers a and b pass through each other when ignored.
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);

    static glm::vec3 Gravity();
    static void SetGravity(const glm::vec3& g);
    /// Brings the physics volumes in line with transforms moved since the last physics step.
    static void SyncTransforms();
};

}  // namespace engine
