/*
 * Gives game code static access to the world that PhysicsWorld::Get returns, and looks up a hit's
 * object, transform and body through its collider. The shorter overloads supply a local result and
 * call the full ones, so each kind of query runs through a single path.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

// A hit that was never filled has no collider; these three then answer null.
GameObject* RaycastHit::gameObject() const { return collider ? &collider->gameObject() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }
Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->AttachedRigidbody() : nullptr; }

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask, QueryTriggerInteraction triggers) {
    return PhysicsWorld::Get().Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
    // The details are dropped: this overload serves callers who need only a yes or no.
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

int Physics::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, std::vector<RaycastHit>& hits,
                        float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers) {
    return PhysicsWorld::Get().RaycastAll(origin, direction, hits, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                            uint32_t layerMask, QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    // The count is not needed, as the returned list carries its own size.
    RaycastAll(origin, direction, hits, maxDistance, layerMask, triggers);
    return hits;
}

int Physics::OverlapSphere(const glm::vec3& center, float radius, std::vector<Collider*>& out, uint32_t layerMask,
                           QueryTriggerInteraction triggers) {
    return PhysicsWorld::Get().OverlapSphere(center, radius, out, layerMask, triggers);
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) { PhysicsWorld::Get().IgnoreLayerCollision(a, b, ignore); }
// A set bit means that the layers collide, so ignoring is the bit's absence. Layer numbers wrap at
// 32: for b = 33 the test reads bit 1.
bool Physics::GetIgnoreLayerCollision(int a, int b) { return !(PhysicsWorld::Get().LayerMask(a) & (1u << (b & 31))); }
glm::vec3 Physics::Gravity() { return PhysicsWorld::Get().Gravity(); }
void Physics::SetGravity(const glm::vec3& g) { PhysicsWorld::Get().SetGravity(g); }
void Physics::SyncTransforms() { PhysicsWorld::Get().SyncTransforms(); }

}  // namespace engine
