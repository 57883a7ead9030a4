/*
 * Holds a triangulation as flat lists and checks it by brute force, testing each triangle against
 * every vertex; an empty record passes.
 */
#include "game/combat/DelaunayTriangulation.h"

#include "game/combat/GlassGeometry.h"

namespace game {

void DelaunayTriangulation::Clear() {
    Vertices.clear();
    Triangles.clear();
}

bool DelaunayTriangulation::Verify() const {
    if (Triangles.size() % 3 != 0) return false;
    const auto at = [&](int i, glm::vec2& p) {
        if (i < 0 || size_t(i) >= Vertices.size()) return false;
        p = Vertices[size_t(i)];
        return true;
    };
    for (size_t t = 0; t < Triangles.size(); t += 3) {
        glm::vec2 a, b, c;
        if (!at(Triangles[t], a) || !at(Triangles[t + 1], b) || !at(Triangles[t + 2], c)) return false;
        // A triangle's own corners are tested too; their determinant is about zero, which the
        // epsilon tolerates.
        for (const glm::vec2& p : Vertices)
            if (GlassGeometry::InCircle(a, b, c, p) > GlassGeometry::kInCircleEpsilon) return false;
    }
    return true;
}

}  // namespace game
