/*
 * Decides which of a frame's items the camera draws, in what order, and which throw shadows into
 * its view. CullAndSort and FitShadows each walk `items` and keep pointers into it, so the list
 * must not change between them and the drawing; Clear drops items and pointers together. Neither
 * pass needs the other: an item culled from the camera can still be a caster.
 */
#include "engine/render/RenderList.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat3x3.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {

// How far behind the fitted view (towards the light) casters still throw shadows into it.
constexpr float kCasterReach = 60;

/// The six planes (inward normals) of a view-projection with depth −1..1.
void FrustumPlanes(const glm::mat4& m, glm::vec4 out[6]) {
    // glm indexes columns first, so these are the matrix's rows. Inside means -w <= x <= w
    // (likewise y and z), hence each plane is the w row plus or minus another.
    const glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]), r1(m[0][1], m[1][1], m[2][1], m[3][1]),
        r2(m[0][2], m[1][2], m[2][2], m[3][2]), r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    out[0] = r3 + r0, out[1] = r3 - r0, out[2] = r3 + r1, out[3] = r3 - r1, out[4] = r3 + r2, out[5] = r3 - r2;
    for (int i = 0; i < 6; ++i) out[i] /= glm::length(glm::vec3(out[i]));
}

// Rejects a box only when it lies wholly behind one plane, so a box just outside a corner may
// pass. For normal +X, offset 0 and half extent 2, a centre at x = -3 fails and one at -1 passes.
bool BoxInside(const glm::vec4 planes[6], const glm::vec3& center, const glm::vec3& extent) {
    for (int i = 0; i < 6; ++i) {
        const glm::vec3 n(planes[i]);
        if (glm::dot(n, center) + planes[i].w < -glm::dot(extent, glm::abs(n))) return false;
    }
    return true;
}

/// The world box of an item: centre and half extents.
void WorldBox(const RenderItem& item, glm::vec3& center, glm::vec3& extent) {
    const glm::vec3 c = (item.boundsMin + item.boundsMax) * 0.5f, e = (item.boundsMax - item.boundsMin) * 0.5f;
    center = glm::vec3(item.model * glm::vec4(c, 1));
    const glm::mat3 a(item.model);
    // Absolute axes give the box enclosing the rotated one: a cube of half extent 1 turned 45
    // degrees about Y gets 1.41 in X and Z.
    extent = glm::abs(a[0]) * e.x + glm::abs(a[1]) * e.y + glm::abs(a[2]) * e.z;
}

}  // namespace

void RenderList::Clear() {
    items.clear();
    opaque_.clear();
    translucent_.clear();
    casters_.clear();
    culled_ = 0;
}

// Tests against the frustum of the last CullAndSort, which Clear leaves in place.
bool RenderList::InView(const glm::vec3& center, const glm::vec3& extent) const { return BoxInside(frustum_, center, extent); }

void RenderList::CullAndSort(const RenderView& view) {
    viewProj_ = view.proj * view.view;
    FrustumPlanes(viewProj_, frustum_);
    opaque_.clear();
    translucent_.clear();
    culled_ = 0;
    for (RenderItem& item : items) {
        glm::vec3 center, extent;
        WorldBox(item, center, extent);
        item.depth = glm::dot(center - view.position, view.forward);
        // Distance to the box's closest point: 0 with the camera inside it.
        item.nearest = glm::distance(glm::clamp(view.position, center - extent, center + extent), view.position);
        if (!BoxInside(frustum_, center, extent)) {
            ++culled_;
            continue;
        }
        (item.color.a >= 0.999f ? opaque_ : translucent_).push_back(&item);
    }
    // Near first lets the depth test drop hidden pixels; blending needs far first.
    std::sort(opaque_.begin(), opaque_.end(), [](const RenderItem* a, const RenderItem* b) { return a->depth < b->depth; });
    std::sort(translucent_.begin(), translucent_.end(), [](const RenderItem* a, const RenderItem* b) { return a->depth > b->depth; });
}

void RenderList::FitShadows(const RenderView& view, const glm::vec3& lightDir, float distance, int mapSize) {
    const float d = std::min(distance, view.farPlane), nearPlane = view.nearPlane;
    const float t = std::tan(glm::radians(view.fieldOfView) * 0.5f);
    const float aspect = view.aspect;
    const float zMid = (nearPlane + d) * 0.5f;
    const glm::vec3 centerView(0, 0, zMid);
    const glm::vec3 farCorner(t * aspect * d, t * d, d);
    // This radius depends on the lens and distance, not on where the camera looks, so the texel
    // size holds steady as it turns. `mapSize` must exceed 4.
    const float radius =
        std::max(glm::length(farCorner - centerView), glm::length(glm::vec3(t * aspect * nearPlane, t * nearPlane, nearPlane) - centerView));
    // The up vector must not be parallel to the light, so Z stands in when it is near vertical.
    const glm::vec3 up = std::abs(lightDir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const glm::mat4 lightView = glm::lookAtLH(glm::vec3(0), lightDir, up);
    // The slice's bounds are inside the sphere's, so even snapped outwards they fit the map inside
    // its one-texel border.
    const float texel = 2 * radius / float(mapSize - 4);
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (const float z : {nearPlane, d})
        for (const float sx : {-1.0f, 1.0f})
            for (const float sy : {-1.0f, 1.0f}) {
                const glm::vec3 corner = view.position + view.forward * z + view.right * (sx * t * aspect * z) + view.up * (sy * t * z);
                const glm::vec3 p(lightView * glm::vec4(corner, 1));
                lo = glm::min(lo, p), hi = glm::max(hi, p);
            }
    // Whole-texel steps keep shadow edges from crawling as the camera moves. With texel 0.5, 3.3
    // to 7.2 becomes 3.0 to 7.5, 9 texels.
    lo.x = std::floor(lo.x / texel) * texel, lo.y = std::floor(lo.y / texel) * texel;
    shadow_.texels.x = std::clamp(int(std::ceil((hi.x - lo.x) / texel)), 1, mapSize - 2);
    shadow_.texels.y = std::clamp(int(std::ceil((hi.y - lo.y) / texel)), 1, mapSize - 2);
    hi.x = lo.x + float(shadow_.texels.x) * texel, hi.y = lo.y + float(shadow_.texels.y) * texel;
    const glm::mat4 lightProj = glm::orthoLH_NO(lo.x, hi.x, lo.y, hi.y, lo.z - kCasterReach, hi.z);
    shadow_.lightViewProj = lightProj * lightView;
    shadow_.texel = texel;
    // Clip space to the drawn texels (from the second one) and depth to 0..1.
    const glm::vec2 scale = glm::vec2(shadow_.texels) * (0.5f / float(mapSize));
    glm::mat4 toTexture(1);
    toTexture[0][0] = scale.x, toTexture[1][1] = scale.y, toTexture[2][2] = 0.5f;
    // With a 1024 map and 512 texels, clip -1 lands on 1/1024 and +1 on 513/1024.
    toTexture[3] = glm::vec4(scale + 1.0f / float(mapSize), 0.5f, 1);
    shadow_.shadowMatrix = toTexture * shadow_.lightViewProj;

    glm::vec4 lightPlanes[6];
    FrustumPlanes(shadow_.lightViewProj, lightPlanes);
    casters_.clear();
    for (RenderItem& item : items) {
        if (!item.castsShadow) continue;
        glm::vec3 center, extent;
        WorldBox(item, center, extent);
        if (BoxInside(lightPlanes, center, extent)) casters_.push_back(&item);
    }
}

}  // namespace engine
