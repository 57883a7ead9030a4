/*
 * Collects flat polygons into growing vertex, normal and triangle lists and hands them over as one
 * engine mesh. Box and Prism work out corners and pass them to Face, which alone writes to the
 * lists; Block goes through Box. Shapes add up in call order, and Build can follow at any point.
 */
#include "game/art/MeshBuilder.h"

#include "engine/core/Transform.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/constants.hpp>

#include <cmath>

namespace game {

MeshBuilder& MeshBuilder::Face(const std::vector<glm::vec3>& corners, const glm::vec3& outward) {
    if (corners.size() < 3) return *this;
    // The engine's front-face normal of (a, b, c) is (c - a) × (b - a): flip the order when it
    // points inward.
    glm::vec3 n = glm::cross(corners[2] - corners[0], corners[1] - corners[0]);
    const bool flip = glm::dot(n, outward) < 0;
    if (flip) n = -n;
    const float len = glm::length(n);
    // Corners whose first three lie on one line give no normal, so the face is dropped before
    // anything is appended and the lists stay matched.
    if (len <= 0) return *this;
    n /= len;
    const int base = int(vertices_.size());
    const int count = int(corners.size());
    for (int i = 0; i < count; ++i) {
        vertices_.push_back(corners[size_t(flip ? count - 1 - i : i)]);
        normals_.push_back(n);
    }
    // A fan from the first corner, valid because the polygon is convex: a quad starting at vertex
    // 8 gives (8, 9, 10) and (8, 10, 11).
    for (int i = 1; i + 1 < count; ++i) triangles_.insert(triangles_.end(), {base, base + i, base + i + 1});
    return *this;
}

MeshBuilder& MeshBuilder::Box(const glm::vec3& center, const glm::vec3& size, const glm::vec3& euler) {
    const glm::quat r = engine::Transform::FromEuler(euler);
    const glm::vec3 h = size * 0.5f;
    auto corner = [&](float x, float y, float z) { return center + r * glm::vec3(x * h.x, y * h.y, z * h.z); };
    const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int a = 0; a < 3; ++a) {
        for (float s : {1.0f, -1.0f}) {
            // Two axes across the face, the third fixed at the side s.
            const int u = (a + 1) % 3, v = (a + 2) % 3;
            std::vector<glm::vec3> quad;
            // The signs walk round the edge of the face; a crossing order would make Face's fan
            // overlap itself.
            for (auto [du, dv] : {std::pair{-1.f, -1.f}, {1.f, -1.f}, {1.f, 1.f}, {-1.f, 1.f}}) {
                glm::vec3 p(0);
                p[a] = s;
                p[u] = du;
                p[v] = dv;
                quad.push_back(corner(p.x, p.y, p.z));
            }
            Face(quad, r * (axes[a] * s));
        }
    }
    return *this;
}

MeshBuilder& MeshBuilder::Block(float x, float bottom, float z, const glm::vec3& size) {
    // With bottom 2 and height 3 the centre lies at 3.5, so the box spans 2 to 5.
    return Box({x, bottom + size.y * 0.5f, z}, size);
}

MeshBuilder& MeshBuilder::Prism(const glm::vec3& center, float radius, float length, int sides, const glm::vec3& euler) {
    const glm::quat r = engine::Transform::FromEuler(euler);
    const float h = length * 0.5f;
    std::vector<glm::vec3> top, bottom;
    for (int i = 0; i < sides; ++i) {
        // The half step turns flat sides to the axes: four sides put corners at 45, 135, 225 and
        // 315 degrees.
        const float a = glm::two_pi<float>() * (float(i) + 0.5f) / float(sides);
        const glm::vec3 ring(radius * std::cos(a), 0, radius * std::sin(a));
        top.push_back(center + r * (ring + glm::vec3(0, h, 0)));
        bottom.push_back(center + r * (ring - glm::vec3(0, h, 0)));
    }
    Face(top, r * glm::vec3(0, 1, 0));
    Face(bottom, r * glm::vec3(0, -1, 0));
    for (int i = 0; i < sides; ++i) {
        const int j = (i + 1) % sides;
        // Midway between corners i and j: for four sides, side 0 joins 45 and 135 degrees and
        // faces 90.
        const float a = glm::two_pi<float>() * float(i + 1) / float(sides);
        Face({bottom[size_t(i)], top[size_t(i)], top[size_t(j)], bottom[size_t(j)]}, r * glm::vec3(std::cos(a), 0, std::sin(a)));
    }
    return *this;
}

std::shared_ptr<engine::Mesh> MeshBuilder::Build() const { return engine::Mesh::Make(vertices_, triangles_, normals_); }

}  // namespace game
