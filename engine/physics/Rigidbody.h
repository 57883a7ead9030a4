#pragma once
// A physics body on the object's volume. Dynamic bodies write their placement back to the
// transform after each physics step; kinematic ones follow their transform. A dynamic body whose
// object has no enabled volume still moves, as a point that meets nothing: gravity, drag and
// pushes act on it in the physics step, after the components' FixedUpdate, as on the others.

#include "engine/core/Component.h"
#include "engine/physics/PhysicsField.h"

#include <glm/vec3.hpp>

class btRigidBody;

namespace engine {

enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };

class Rigidbody : public Component {
    // Read by the physics step for every body: kept beside the component's own flags, with
    // isKinematic first of the fields.
    friend class PhysicsWorld;
    class Collider* carrier = nullptr;  // the volume that carries this body

public:
    PhysicsField<bool> isKinematic{false};
    PhysicsField<bool> useGravity{true};
    PhysicsField<float> mass{1.0f};
    PhysicsField<float> drag{0.0f};
    PhysicsField<float> angularDrag{0.05f};

    ~Rigidbody() override;

    glm::vec3 Velocity() const;
    void SetVelocity(const glm::vec3& v);
    glm::vec3 AngularVelocity() const;
    void SetAngularVelocity(const glm::vec3& v);
    /// At rest and left out of the simulation until something wakes it.
    bool IsSleeping() const;
    void WakeUp();
    void Sleep();

    /// A push through the centre of mass. Force and Acceleration act over the next physics step.
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    /// A push away from `position`, falling off linearly to nothing at `radius` (radius 0: no
    /// falloff). The push acts as if from `upwardsModifier` below the centre, which lifts bodies.
    /// Nothing happens to a body farther than `radius`.
    void AddExplosionForce(float explosionForce, const glm::vec3& position, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    static void Fields(FieldTable<Rigidbody>& t) {
        t.Add("mass", &Rigidbody::mass)
            .Add("drag", &Rigidbody::drag)
            .Add("angularDrag", &Rigidbody::angularDrag)
            .Add("useGravity", &Rigidbody::useGravity)
            .Add("isKinematic", &Rigidbody::isKinematic)
            .Method("SetVelocity", &Rigidbody::SetVelocity)
            .Method("WakeUp", &Rigidbody::WakeUp)
            .Method("Sleep", &Rigidbody::Sleep);
    }

private:
    /// Moves a body that no volume carries, in the physics step.
    void StepFree(float dt);

    /// The Bullet body, brought up to date with the fields first (a body made dynamic this frame
    /// must take a push at once).
    btRigidBody* Live() const;
    bool IsDynamic() const;
    /// A dynamic body that no volume carries.
    bool Free() const { return !carrier && !isKinematic; }
    glm::vec3 freeVelocity_{0};
    glm::vec3 freeForce_{0};
    // In the world's list of enabled bodies that no volume carries (free ones, and kinematic
    // ones without a volume, which stay put); they move from their Start on.
    ListSlot freeSlot_;
    bool started_ = false;
};

}  // namespace engine
