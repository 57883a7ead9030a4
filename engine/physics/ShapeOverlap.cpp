/*
 * Tests a sphere against a Bullet shape by finding the point of the shape's core nearest to the
 * sphere's centre and comparing that distance with the sphere's radius plus the core's margin.
 * Compounds recurse into their children, and other shape types come back as NotHandled.
 */
#include "engine/physics/internal/ShapeOverlap.h"

#include <algorithm>

namespace engine {

ShapeOverlapResult SphereAgainstShape(const btCollisionShape& shape, const btTransform& place, const btVector3& centre,
                                      btScalar radius) {
    if (shape.getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
        const auto& compound = static_cast<const btCompoundShape&>(shape);
        ShapeOverlapResult result = ShapeOverlapResult::Apart;
        for (int i = 0; i < compound.getNumChildShapes(); ++i) {
            const ShapeOverlapResult part =
                SphereAgainstShape(*compound.getChildShape(i), place * compound.getChildTransform(i), centre, radius);
            // One unknown part makes the whole answer unknown. A touching part does not end the
            // loop, since a later part may still be unhandled; a compound without children is
            // Apart.
            if (part == ShapeOverlapResult::NotHandled) return part;
            if (part == ShapeOverlapResult::Touching) result = part;
        }
        return result;
    }
    // Into the shape's own frame; each shape is a core (point, segment, box) grown by a margin.
    const btVector3 local = place.invXform(centre);
    btVector3 nearest(0, 0, 0);
    btScalar grown = 0;
    switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
        const auto& box = static_cast<const btBoxShape&>(shape);
        const btVector3& half = box.getHalfExtentsWithoutMargin();
        // With half 0.96, margin 0.04 and radius 0.5, a centre at x = 1.4 has its nearest point at
        // 0.96: 0.44 is within the reach of 0.54, so they touch.
        for (int i = 0; i < 3; ++i) nearest[i] = std::clamp(local[i], -half[i], half[i]);
        grown = box.getMargin();
        break;
    }
    case SPHERE_SHAPE_PROXYTYPE: grown = static_cast<const btSphereShape&>(shape).getRadius(); break;
    case CAPSULE_SHAPE_PROXYTYPE: {
        const auto& capsule = static_cast<const btCapsuleShape&>(shape);
        const int up = capsule.getUpAxis();
        nearest[up] = std::clamp(local[up], -capsule.getHalfHeight(), capsule.getHalfHeight());
        grown = capsule.getRadius();
        break;
    }
    default: return ShapeOverlapResult::NotHandled;
    }
    const btScalar reach = radius + grown;
    // Squared lengths spare the square root, and exact contact counts as touching.
    return (local - nearest).length2() <= reach * reach ? ShapeOverlapResult::Touching : ShapeOverlapResult::Apart;
}

}  // namespace engine
