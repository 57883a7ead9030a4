/*
 * Drives a body along one of two routes. With a carrier, calls go to the Bullet body on that
 * collider, reached through Live(). With no carrier and isKinematic off, pushes gather in
 * freeVelocity_ and freeForce_, and StepFree() turns them into movement. Methods serving both
 * routes test Free() first, then call Live(), and ask IsDynamic() only after it, because the sync
 * inside Live() can change the answer.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/physics/internal/BulletBody.h"
#include "engine/physics/PhysicsWorld.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace engine {

btRigidBody* Rigidbody::Live() const {
    if (!carrier || !carrier->body) return nullptr;
    ColliderBody& b = *carrier->body;
    // A body built as kinematic and made dynamic since then still has b.kinematic set, so the sync
    // runs before the caller pushes it. The sync may replace the carrier or its body: both are
    // read again, and b is not used after it.
    if (b.kinematic != isKinematic || (b.dynamic && b.mass != mass)) {
        PhysicsWorld::Get().SyncTransforms();
        if (!carrier || !carrier->body) return nullptr;
    }
    return carrier->body->object;
}

bool Rigidbody::IsDynamic() const { return carrier && carrier->body && carrier->body->dynamic; }

Rigidbody::~Rigidbody() {
    if (freeSlot_.InList() && Engine::Exists())
        if (auto* world = Engine::Get().FindSystem<PhysicsWorld>()) world->LeaveFree(*this);
}

void Rigidbody::OnEnable() {
    PhysicsWorld& world = PhysicsWorld::Get();
    // The rebuild may give this body a carrier, so only afterwards is it known whether it has to
    // join the free list.
    world.RebuildObject(gameObject());
    if (!carrier) world.JoinFree(*this);
}

void Rigidbody::Start() { started_ = true; }

void Rigidbody::StepFree(float dt) {
    // A kinematic body stays put here, and clearing both values lets it start from rest once it is
    // made dynamic.
    if (!Free()) {
        freeVelocity_ = freeForce_ = glm::vec3(0);
        return;
    }
    const glm::vec3 gravity = useGravity ? PhysicsWorld::Get().Gravity() : glm::vec3(0);
    // Velocity changes before position: from rest, without drag, gravity -9.81 and dt 0.02 give
    // -0.1962, which moves the body by -0.003924 in this same step.
    freeVelocity_ += (gravity + freeForce_ / mass.Get()) * dt;
    // Without the floor at 0, drag 60 at dt 0.02 would give a factor of -0.2 and reverse the
    // motion.
    freeVelocity_ *= std::max(0.0f, 1 - drag * dt);
    freeForce_ = glm::vec3(0);
    transform().SetPosition(transform().Position() + freeVelocity_ * dt);
}

void Rigidbody::OnDisable() {
    PhysicsWorld& world = PhysicsWorld::Get();
    world.LeaveFree(*this);
    if (carrier) world.RebuildObject(gameObject());
}

glm::vec3 Rigidbody::Velocity() const {
    if (Free()) return freeVelocity_;
    btRigidBody* o = Live();
    if (!o) return glm::vec3(0);
    return IsDynamic() ? ToGlm(o->getLinearVelocity()) : carrier->body->kinematicVelocity;
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
    if (Free()) {
        freeVelocity_ = v;
        return;
    }
    btRigidBody* o = Live();
    if (!o || !IsDynamic()) return;
    o->activate(true);
    carrier->body->NoteActivation();
    o->setLinearVelocity(ToBt(v));
}

glm::vec3 Rigidbody::AngularVelocity() const {
    btRigidBody* o = Live();
    return o ? ToGlm(o->getAngularVelocity()) : glm::vec3(0);
}

void Rigidbody::SetAngularVelocity(const glm::vec3& v) {
    btRigidBody* o = Live();
    if (!o || !IsDynamic()) return;
    o->activate(true);
    carrier->body->NoteActivation();
    o->setAngularVelocity(ToBt(v));
}

bool Rigidbody::IsSleeping() const {
    btRigidBody* o = Live();
    return o && IsDynamic() && o->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
    if (btRigidBody* o = Live(); o && IsDynamic()) {
        o->activate(true);
        carrier->body->NoteActivation();
    }
}

void Rigidbody::Sleep() {
    btRigidBody* o = Live();
    if (!o || !IsDynamic()) return;
    // Both velocities are cleared so that a later wake-up does not resume the old motion.
    o->setLinearVelocity(btVector3(0, 0, 0));
    o->setAngularVelocity(btVector3(0, 0, 0));
    o->setActivationState(ISLAND_SLEEPING);
    carrier->body->NoteActivation();
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    if (Free()) {
        // With mass 2 and a step of 0.02, a push of 10 changes the velocity by 0.1 as Force, 0.2
        // as Acceleration, 5 as Impulse and 10 as VelocityChange, before drag.
        switch (mode) {
        case ForceMode::Force: freeForce_ += force; break;
        case ForceMode::Acceleration: freeForce_ += force * mass.Get(); break;
        case ForceMode::Impulse: freeVelocity_ += force / mass.Get(); break;
        case ForceMode::VelocityChange: freeVelocity_ += force; break;
        }
        return;
    }
    btRigidBody* o = Live();
    if (!o || !IsDynamic()) return;
    o->activate(true);  // a sleeping body ignores pushes
    carrier->body->NoteActivation();
    switch (mode) {
    case ForceMode::Force: o->applyCentralForce(ToBt(force)); break;
    case ForceMode::Acceleration: o->applyCentralForce(ToBt(force * mass.Get())); break;
    case ForceMode::Impulse: o->applyCentralImpulse(ToBt(force)); break;
    case ForceMode::VelocityChange: o->setLinearVelocity(o->getLinearVelocity() + ToBt(force)); break;
    }
}

void Rigidbody::AddExplosionForce(float explosionForce, const glm::vec3& position, float radius, float upwardsModifier,
                                  ForceMode mode) {
    glm::vec3 centre;
    if (Free()) {
        centre = transform().Position();
    } else {
        btRigidBody* o = Live();
        if (!o || !IsDynamic()) return;
        centre = ToGlm(o->getCenterOfMassPosition());
    }
    float distance = glm::length(centre - position);
    if (radius > 0 && distance > radius) return;
    // Strength uses the distance to the real position, direction the lowered one: force 100,
    // radius 10 and distance 4 push with 60. A body exactly at the lowered point goes straight up.
    float falloff = radius > 0 ? 1 - distance / radius : 1;
    glm::vec3 from = position - glm::vec3(0, upwardsModifier, 0);
    glm::vec3 away = centre - from;
    float len = glm::length(away);
    glm::vec3 dir = len > 1e-6f ? away / len : glm::vec3(0, 1, 0);
    AddForce(dir * (explosionForce * falloff), mode);
}

}  // namespace engine
