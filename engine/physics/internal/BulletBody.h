#pragma once
// Private to the physics facility: the Bullet side of one volume.

#include "engine/core/Handle.h"
#include "engine/physics/Collider.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btTriangleMesh.h>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <memory>

namespace engine {

class Rigidbody;

inline btVector3 ToBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat ToGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

/// What every physics step reads of each volume comes first, in one cache line of its own: the
/// step walks all volumes, asleep or not, and is bound by memory.
struct alignas(64) ColliderBody {
    Transform* transform = nullptr;  // the collider's, kept so a step reaches it in one load
    Rigidbody* rigidbody = nullptr;  // set when this volume carries the object's body
    btRigidBody* object = nullptr;   // in the world's BodyStore; null while it has nothing to collide with
    /// The transform's world version when the volume was last placed: while it holds, the
    /// placement and scale are as built.
    uint32_t placed = ~0u;
    bool dynamic = false, kinematic = false, trigger = false, gravity = true;
    bool describedByOthers = false;  // see Collider::DescribedByOtherComponents
    bool noBody = false;             // the object had no Rigidbody when the volume was built
    // A volume is quiet in a step when it slept through it and nothing changed its contacts
    // (built, moved, a manifold made or let go of) since the last contact pass: Bullet left the
    // manifolds between two quiet volumes alone, so their pair stands as it stood.
    // `sleptBefore` mirrors Bullet's activation between steps: set after each step and after
    // each change the engine makes (NoteActivation), so a step need not read it first.
    bool sleptBefore = false;
    bool contactsChanged = true;
    bool quiet = false;
    /// The carried body's velocity before the last step (contacts report the speed of the
    /// impact, not the bounce).
    glm::vec3 velocityBeforeStep{0};
    HandleId id;  // the collider's

    glm::vec3 lastPosition{0};
    glm::quat lastRotation{1, 0, 0, 0};
    /// Where a kinematic volume stood at the last step: its velocity is its move since.
    glm::vec3 stepPosition{0};
    glm::vec3 kinematicVelocity{0};

    Collider* collider = nullptr;
    GameObject* owner = nullptr;  // the collider's object, for the pair filter
    size_t index = 0;             // place in the world's list
    std::unique_ptr<btTriangleMesh> triangles;
    std::unique_ptr<btCollisionShape> inner;  // the volume itself
    std::unique_ptr<btCollisionShape> outer;  // a compound carrying `inner` at the centre offset, if any
    HandleId attached;                        // the object's Rigidbody when last looked up, if any
    float mass = 0, drag = 0, angularDrag = 0;
    // The shape as last built, to notice edits of its fields.
    ShapeDesc shape;
    glm::vec3 center{0};
    bool described = false;
    glm::vec3 scale{1};

    /// After the engine wakes the Bullet body or puts it to sleep.
    void NoteActivation() { sleptBefore = object && !object->isActive(); }
};

}  // namespace engine
