#pragma once
// Runtime mesh data: vertex, normal and triangle arrays, shared by rendering and collision.

#include "engine/core/Fields.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

struct Bounds {
    glm::vec3 min{0};
    glm::vec3 max{0};
    glm::vec3 Center() const { return (min + max) * 0.5f; }
    glm::vec3 Size() const { return max - min; }
};

class Mesh {
public:
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uv;
    /// Three indices into `vertices` per triangle.
    std::vector<int> triangles;

    /// Builds a mesh from its arrays; normals may be empty (then they are computed).
    static std::shared_ptr<Mesh> Make(std::vector<glm::vec3> vertices, std::vector<int> triangles,
                                      std::vector<glm::vec3> normals = {});
    /// An axis-aligned box of size 1 centred on the origin, 24 vertices with flat normals.
    static std::shared_ptr<Mesh> Cube();

    int TriangleCount() const { return int(triangles.size() / 3); }
    /// True when every index is inside `vertices` and the index count is a multiple of three.
    bool IsValid() const;
    /// Area-weighted vertex normals from the triangles (front faces wind clockwise seen from the front).
    void RecalculateNormals();
    Bounds GetBounds() const;
    /// Bumped on every change a consumer (collision, renderer) must notice.
    uint32_t Version() const { return version_; }
    void MarkChanged() { ++version_; }

private:
    uint32_t version_ = 1;
};

/// A mesh field: copies share the mesh (as instantiated objects do); a dump gives its sizes;
/// scene files can only leave it empty (meshes are made in code).
template <>
struct FieldTypeOf<std::shared_ptr<Mesh>> : FieldType {
    Status Read(void* f, const Value& v, ReadContext& ctx) const override;
    Value Write(const void* f) const override;
    void Copy(void* dst, const void* src, const CopyContext&) const override {
        *static_cast<std::shared_ptr<Mesh>*>(dst) = *static_cast<const std::shared_ptr<Mesh>*>(src);
    }
};

}  // namespace engine
