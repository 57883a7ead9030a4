#pragma once
// The computational geometry of the breakable glass: polygon area, Voronoi cells of sites
// clipped to a convex polygon, the in-circle test and the Delaunay triangulation of sites.

#include <glm/vec2.hpp>

#include <vector>

namespace game {

class DelaunayTriangulation;

class GlassGeometry {
public:
    /// Signed shoelace area, positive for a counter-clockwise polygon.
    static float PolygonArea(const std::vector<glm::vec2>& polygon);

    /// The Voronoi diagram of a set of sites: for each site, the sites whose cells share an edge with its cell.
    struct Voronoi {
        std::vector<glm::vec2> sites;
        std::vector<std::vector<int>> neighbours;
    };
    static Voronoi BuildVoronoi(const std::vector<glm::vec2>& sites);

    /// Clips the cell of site `index` against a convex counter-clockwise polygon into `out`
    /// (cleared first; left empty when the cell misses the polygon). The result runs counter-clockwise.
    static void ClipCell(const Voronoi& diagram, int index, const std::vector<glm::vec2>& polygon,
                         std::vector<glm::vec2>& out);

    /// The in-circle determinant of p against triangle (a, b, c): positive inside for a
    /// counter-clockwise triangle.
    static double InCircle(const glm::vec2& a, const glm::vec2& b, const glm::vec2& c, const glm::vec2& p);
    /// Counted as inside only above this.
    static constexpr double kInCircleEpsilon = 0.000001;

    /// The Delaunay triangulation of the sites (the dual of their Voronoi diagram), triangles counter-clockwise.
    static void Triangulate(const std::vector<glm::vec2>& sites, DelaunayTriangulation& out);
};

}  // namespace game
