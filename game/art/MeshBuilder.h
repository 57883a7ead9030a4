#pragma once
// Builds flat-shaded boxy meshes from boxes and prisms: every face gets its own vertices and its
// face normal, wound clockwise seen from outside as engine meshes expect.

#include "engine/mesh/Mesh.h"

#include <glm/vec3.hpp>

#include <memory>
#include <vector>

namespace game {

class MeshBuilder {
public:
    /// A box of `size` centred on `center`, turned by Euler angles (degrees, the engine's order).
    MeshBuilder& Box(const glm::vec3& center, const glm::vec3& size, const glm::vec3& euler = glm::vec3(0));
    /// A box standing on y = `bottom` (its base centred on x, z).
    MeshBuilder& Block(float x, float bottom, float z, const glm::vec3& size);
    /// A regular prism of `sides` around its local Y axis, `length` long, centred on `center`.
    MeshBuilder& Prism(const glm::vec3& center, float radius, float length, int sides, const glm::vec3& euler = glm::vec3(0));
    /// A convex planar polygon; its corners may come in either order, `outward` picks the front.
    MeshBuilder& Face(const std::vector<glm::vec3>& corners, const glm::vec3& outward);

    std::shared_ptr<engine::Mesh> Build() const;

private:
    std::vector<glm::vec3> vertices_, normals_;
    std::vector<int> triangles_;
};

}  // namespace game
