#pragma once
// The physics system on Bullet: steps the world in the fixed-step phase (game time, so it stands
// still at time scale 0), keeps volumes and transforms in step, and delivers contacts.
//
// One physics step: volumes follow transforms moved since the last step (kinematic bodies, static
// volumes, teleported dynamic bodies) → Bullet steps → dynamic bodies write their transforms →
// trigger enter/exit and collision enter reach the enabled components of both objects, after
// the step, so handlers may create, move, deactivate or destroy objects freely.

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"

#include <cstdint>
#include <memory>

namespace engine {

class Collider;
class Rigidbody;

class PhysicsWorld final : public EngineSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    static PhysicsWorld& Get() { return Engine::Get().GetSystem<PhysicsWorld>(); }

    void OnPhase(FramePhase phase, float dt) override;
    /// One physics step of `dt` seconds (the engine calls it once per fixed step).
    void StepSimulation(float dt);

    void Add(Collider& collider);
    /// `handOver`: another volume of the object takes over the body this one carried.
    void Remove(Collider& collider, bool handOver = true);
    /// Builds the collider's volume again in place: its pairs stay, so nothing inside it begins again.
    void Rebuild(Collider& collider);
    /// The body on an object changed (added, removed): its volumes are rebuilt.
    void RebuildObject(GameObject& object);

    uint32_t LayerMask(int layer) const { return layerMatrix_[size_t(layer & 31)]; }
    void IgnoreLayerCollision(int a, int b, bool ignore);
    glm::vec3 Gravity() const { return gravity_; }
    void SetGravity(const glm::vec3& g);
    void SyncTransforms();
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                 uint32_t layerMask, QueryTriggerInteraction triggers);
    int RaycastAll(const glm::vec3& origin, const glm::vec3& direction, std::vector<RaycastHit>& hits,
                   float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers);
    int OverlapSphere(const glm::vec3& center, float radius, std::vector<Collider*>& out, uint32_t layerMask,
                      QueryTriggerInteraction triggers);
    /// Physics steps run so far.
    uint64_t StepCount() const { return stepCount_; }

    struct Impl;

private:
    // Bodies that no volume carries, moved by the step: an enabled body joins while it has no
    // carrier, and leaves when disabled or carried.
    friend class Rigidbody;
    void JoinFree(Rigidbody& body);
    void LeaveFree(Rigidbody& body);

    std::unique_ptr<Impl> impl_;
    uint32_t layerMatrix_[32];
    glm::vec3 gravity_{0, -9.81f, 0};
    uint64_t stepCount_ = 0;
};

}  // namespace engine
