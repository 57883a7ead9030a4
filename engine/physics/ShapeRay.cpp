/*
 * Finds where a ray first enters a box, sphere or capsule, or a compound with a single child.
 * RayAgainstShape() takes the ray into the shape's own frame, lets one of the entry helpers work
 * out distance and normal there, and turns the normal back. The direction must have unit length,
 * because the sphere formula relies on it and the distance is compared with the ray's length. A
 * ray that starts inside a shape misses it.
 */
#include "engine/physics/internal/ShapeRay.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

/// First entry into a sphere at the origin, from outside; false when the ray starts inside or misses.
bool SphereEntry(const btVector3& from, const btVector3& dir, btScalar radius, btScalar& s) {
    // Solves s*s + 2*b*s + c = 0 for the smaller root. From (-5, 0, 0) along +x with radius 1, b
    // is -5, c is 24 and disc is 1, so s is 4.
    const btScalar b = from.dot(dir);
    const btScalar c = from.length2() - radius * radius;
    if (c < 0 || b > 0) return false;  // inside, or heading away
    const btScalar disc = b * b - c;
    if (disc < 0) return false;
    s = -b - std::sqrt(disc);
    return true;
}

// Cuts the ray with the pair of planes on each axis; it is inside the box between the last entry
// and the first exit. From (-5, 0.5, 0) along +x with half extents of 1, x gives 4 to 6, so s is 4
// and the normal is -x.
bool BoxEntry(const btVector3& from, const btVector3& dir, const btVector3& half, btScalar& s, btVector3& normal) {
    btScalar enter = -BT_LARGE_FLOAT, exit = BT_LARGE_FLOAT;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to these planes never crosses them: it misses if it runs outside them,
        // otherwise this axis sets no limit. This also avoids dividing by zero.
        if (std::abs(dir[i]) < 1e-12f) {
            if (std::abs(from[i]) > half[i]) return false;
            continue;
        }
        btScalar t0 = (-half[i] - from[i]) / dir[i], t1 = (half[i] - from[i]) / dir[i];
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > enter) {
            enter = t0;
            axis = i;
        }
        exit = std::min(exit, t1);
    }
    // A negative entry means the ray starts inside the box or the box lies behind it.
    if (axis < 0 || enter < 0 || enter > exit) return false;
    s = enter;
    normal.setZero();
    normal[axis] = dir[axis] > 0 ? -1 : 1;
    return true;
}

/// A capsule along `up` (-half..half between the centres of its caps) around the origin.
bool CapsuleEntry(const btVector3& from, const btVector3& dir, int up, btScalar radius, btScalar half, btScalar& s,
                  btVector3& normal) {
    btVector3 axisPoint(0, 0, 0);
    axisPoint[up] = std::clamp(from[up], -half, half);
    if ((from - axisPoint).length2() < radius * radius) return false;  // starts inside
    bool found = false;
    // The round side: an infinite cylinder, kept between the caps.
    btVector3 flatFrom = from, flatDir = dir;
    flatFrom[up] = 0;
    flatDir[up] = 0;
    const btScalar a = flatDir.length2();
    // A ray running along the axis never enters through the round side, so only the caps can
    // answer.
    if (a > 1e-12f) {
        const btScalar b = flatFrom.dot(flatDir);
        const btScalar disc = b * b - a * (flatFrom.length2() - radius * radius);
        if (disc >= 0) {
            const btScalar side = (-b - std::sqrt(disc)) / a;
            const btScalar along = from[up] + dir[up] * side;
            // With radius 0.5 and half 1, a ray from 3 away at height 1.3 meets the cylinder at
            // 2.5, but above the cap's centre, so this is rejected and the upper cap gives 2.6.
            if (side >= 0 && std::abs(along) <= half) {
                s = side;
                normal = (flatFrom + flatDir * side) / radius;
                found = true;
            }
        }
    }
    // The caps: spheres at both ends of the axis.
    for (btScalar end : {-half, half}) {
        btVector3 centre(0, 0, 0);
        centre[up] = end;
        btScalar cap;
        // The nearer entry wins, so a cap replaces the side or the other cap only when it is met
        // earlier.
        if (SphereEntry(from - centre, dir, radius, cap) && (!found || cap < s)) {
            s = cap;
            normal = (from + dir * cap - centre) / radius;
            found = true;
        }
    }
    return found;
}

}  // namespace

ShapeRayResult RayAgainstShape(const btCollisionShape& shape, const btTransform& place, const btVector3& from,
                               const btVector3& dir, btScalar length, btScalar& distance, btVector3& normal) {
    if (shape.getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
        const auto& compound = static_cast<const btCompoundShape&>(shape);
        // With several children the nearest hit would have to be chosen, which is not done here.
        if (compound.getNumChildShapes() != 1) return ShapeRayResult::NotHandled;
        return RayAgainstShape(*compound.getChildShape(0), place * compound.getChildTransform(0), from, dir, length,
                               distance, normal);
    }
    // Into the shape's own frame.
    const btMatrix3x3 toLocal = place.getBasis().transpose();
    const btVector3 localFrom = toLocal * (from - place.getOrigin());
    // The transposed basis is the inverse of a pure rotation, so the direction keeps its length
    // and local distances hold in the world too.
    const btVector3 localDir = toLocal * dir;
    btVector3 localNormal;
    bool hit = false;
    switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE:
        hit = BoxEntry(localFrom, localDir, static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin(), distance,
                       localNormal);
        break;
    case SPHERE_SHAPE_PROXYTYPE: {
        const btScalar radius = static_cast<const btSphereShape&>(shape).getRadius();
        // The normal is divided by the radius, so a zero radius counts as a miss.
        hit = radius > 0 && SphereEntry(localFrom, localDir, radius, distance);
        if (hit) localNormal = (localFrom + localDir * distance) / radius;
        break;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
        const auto& capsule = static_cast<const btCapsuleShape&>(shape);
        hit = capsule.getRadius() > 0 && CapsuleEntry(localFrom, localDir, capsule.getUpAxis(), capsule.getRadius(),
                                                      capsule.getHalfHeight(), distance, localNormal);
        break;
    }
    default: return ShapeRayResult::NotHandled;
    }
    // The helpers may already have written a distance beyond the ray's end, so it has meaning only
    // when the result is Hit.
    if (!hit || distance > length) return ShapeRayResult::Miss;
    normal = (place.getBasis() * localNormal).normalized();
    return ShapeRayResult::Hit;
}

}  // namespace engine
