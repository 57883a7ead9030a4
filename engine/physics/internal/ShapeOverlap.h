#pragma once
// Private to the physics facility: whether a sphere touches a box, sphere or capsule, worked out
// exactly. Bullet's contact test builds a collision algorithm per pair (a compound one allocates),
// and every enemy's range sensor asks once a frame.

#include <btBulletCollisionCommon.h>

namespace engine {

enum class ShapeOverlapResult { Apart, Touching, NotHandled };

/// Whether the sphere of `radius` around `centre` touches or enters `shape` placed at `place`, as
/// Bullet's contact test decides it (a box's margin rounds its edges). Shapes other than box,
/// sphere, capsule (or a compound of them) are NotHandled.
ShapeOverlapResult SphereAgainstShape(const btCollisionShape& shape, const btTransform& place, const btVector3& centre,
                                      btScalar radius);

}  // namespace engine
