#pragma once
// Private to the physics facility: rays against boxes, spheres and capsules worked out exactly.
// Bullet's general convex cast costs several microseconds a volume; these cost a few dozen
// nanoseconds, and a busy frame casts a hundred rays past dozens of bodies.

#include <btBulletCollisionCommon.h>

namespace engine {

enum class ShapeRayResult { Miss, Hit, NotHandled };

/// Where a ray from `from` along the unit vector `dir` first enters `shape` placed at `place`,
/// within `length`. A ray starting inside the volume does not see it (as with Bullet's cast).
/// On a hit, `distance` is along the ray and `normal` is the world surface normal. Shapes other
/// than box, sphere, capsule (or a compound of one of them) are NotHandled.
ShapeRayResult RayAgainstShape(const btCollisionShape& shape, const btTransform& place, const btVector3& from,
                               const btVector3& dir, btScalar length, btScalar& distance, btVector3& normal);

}  // namespace engine
