/*
 * Builds triangle meshes, derives their normals and bounds, and reads and writes mesh fields. Make
 * and Cube produce shared meshes, and RecalculateNormals fills in normals whenever their count
 * does not match the vertices. The arrays are public, so code that edits them directly must call
 * MarkChanged itself for users of Version to notice.
 */
#include "engine/mesh/Mesh.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace engine {

std::shared_ptr<Mesh> Mesh::Make(std::vector<glm::vec3> vertices, std::vector<int> triangles, std::vector<glm::vec3> normals) {
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices = std::move(vertices);
    mesh->triangles = std::move(triangles);
    mesh->normals = std::move(normals);
    if (mesh->normals.size() != mesh->vertices.size()) mesh->RecalculateNormals();
    return mesh;
}

std::shared_ptr<Mesh> Mesh::Cube() {
    std::vector<glm::vec3> v, n;
    std::vector<int> t;
    // One quad per face, corners wound clockwise seen from outside (left-handed front faces).
    const glm::vec3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const glm::vec3& normal : axes) {
        // The top and bottom faces need another up vector: one parallel to the normal would make
        // the cross product zero and collapse the quad.
        glm::vec3 up = std::abs(normal.y) > 0.5f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
        glm::vec3 right = glm::cross(up, normal);  // left-handed: right = up × forward
        glm::vec3 c = normal * 0.5f;
        // Faces share no vertices, which keeps the normals flat. The second face starts at base 4
        // and adds triangles 4, 5, 6 and 4, 6, 7.
        int base = int(v.size());
        v.push_back(c - right * 0.5f - up * 0.5f);
        v.push_back(c - right * 0.5f + up * 0.5f);
        v.push_back(c + right * 0.5f + up * 0.5f);
        v.push_back(c + right * 0.5f - up * 0.5f);
        for (int i = 0; i < 4; ++i) n.push_back(normal);
        t.insert(t.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    return Make(std::move(v), std::move(t), std::move(n));
}

bool Mesh::IsValid() const {
    if (triangles.size() % 3 != 0) return false;
    // The sign is tested before the cast, since a negative index would turn into a huge size_t. An
    // empty index list passes.
    return std::all_of(triangles.begin(), triangles.end(), [&](int i) { return i >= 0 && size_t(i) < vertices.size(); });
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), glm::vec3(0));
    if (!IsValid()) return;
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const glm::vec3& a = vertices[size_t(triangles[i])];
        const glm::vec3& b = vertices[size_t(triangles[i + 1])];
        const glm::vec3& c = vertices[size_t(triangles[i + 2])];
        // Left unnormalised on purpose of weighting: its length is twice the triangle's area, so
        // larger faces pull a shared vertex's normal further.
        glm::vec3 face = glm::cross(c - a, b - a);  // points out of a clockwise front face
        for (int k = 0; k < 3; ++k) normals[size_t(triangles[i + size_t(k)])] += face;
    }
    for (glm::vec3& nn : normals) {
        float len = glm::length(nn);
        // A vertex that no triangle uses, or whose faces cancel out, has length zero; it gets
        // straight up instead of a division by zero.
        nn = len > 0 ? nn / len : glm::vec3(0, 1, 0);
    }
    MarkChanged();
}

Bounds Mesh::GetBounds() const {
    Bounds b;
    if (vertices.empty()) return b;
    // Starting from a real vertex keeps the origin out of the box: points with x from 5 to 7 give
    // a minimum of 5, not 0. An empty mesh returns the zero bounds.
    b.min = b.max = vertices[0];
    for (const glm::vec3& p : vertices) {
        b.min = glm::min(b.min, p);
        b.max = glm::max(b.max, p);
    }
    return b;
}

Status FieldTypeOf<std::shared_ptr<Mesh>>::Read(void* f, const Value& v, ReadContext&) const {
    if (!v.IsNull()) return Status::Failure("meshes are made in code; leave the field empty");
    static_cast<std::shared_ptr<Mesh>*>(f)->reset();
    return Status::Success();
}

Value FieldTypeOf<std::shared_ptr<Mesh>>::Write(const void* f) const {
    const auto& mesh = *static_cast<const std::shared_ptr<Mesh>*>(f);
    if (!mesh) return nullptr;
    Value out = Value::MakeObject();
    out.Set("vertices", int(mesh->vertices.size()));
    // This is the length of the index array, three per triangle, so a cube is written as 24
    // vertices and 36 here.
    out.Set("triangles", int(mesh->triangles.size()));
    return out;
}

}  // namespace engine
