/*
 * Keeps a volume listed in the physics world while it is enabled; a null `body` means there is
 * nothing to remove.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

// Looks the world up step by step, as the engine or its physics may already be gone.
Collider::~Collider() {
    if (body && Engine::Exists())
        if (auto* world = Engine::Get().FindSystem<PhysicsWorld>()) world->Remove(*this);
}

Rigidbody* Collider::AttachedRigidbody() const { return GetComponent<Rigidbody>(); }

void Collider::OnEnable() { PhysicsWorld::Get().Add(*this); }

void Collider::OnDisable() {
    if (body) PhysicsWorld::Get().Remove(*this);
}

void Collider::Refresh() {
    if (!IsActiveAndEnabled()) return;
    PhysicsWorld::Get().Rebuild(*this);  // it carries the body again, if it did
}

}  // namespace engine
