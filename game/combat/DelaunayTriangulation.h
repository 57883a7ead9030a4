#pragma once
// The result record of a Delaunay triangulation of 2D points.

#include <glm/vec2.hpp>

#include <vector>

namespace game {

class DelaunayTriangulation {
public:
    std::vector<glm::vec2> Vertices;
    /// Three entries per triangle, each an index into Vertices.
    std::vector<int> Triangles;

    void Clear();
    /// True when no vertex lies inside the circumcircle of any triangle (the Delaunay property);
    /// false as well when the record is malformed (an index outside Vertices, a partial triangle).
    bool Verify() const;
};

}  // namespace game
