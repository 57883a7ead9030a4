#include "game/combat/GlassGeometry.h"

#include "game/combat/DelaunayTriangulation.h"

#include <glm/geometric.hpp>

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#include <boost/polygon/voronoi.hpp>

#include <algorithm>
#include <cmath>

namespace game {

namespace {

namespace bg = boost::geometry;
using Point = bg::model::d2::point_xy<double>;
using CcwRing = bg::model::ring<Point, false /* counter-clockwise */, false /* open */>;

// Boost.Polygon's Voronoi builder works on integer coordinates: sites are snapped to a grid of
// a millionth of a unit round their middle, far finer than any piece of glass (coarser only when
// they spread over thousands of units, so the grid stays inside int).
constexpr double kGrid = 1e6;
constexpr double kGridSpan = 2e9;
struct IntPoint {
    int x, y;
};

std::vector<IntPoint> Snap(const std::vector<glm::vec2>& sites) {
    glm::dvec2 lo(0), hi(0);
    if (!sites.empty()) lo = hi = glm::dvec2(sites[0]);
    for (const glm::vec2& s : sites) {
        lo = glm::min(lo, glm::dvec2(s));
        hi = glm::max(hi, glm::dvec2(s));
    }
    const glm::dvec2 middle = (lo + hi) * 0.5;
    const double spread = std::max(hi.x - lo.x, hi.y - lo.y);
    const double grid = spread * kGrid < kGridSpan ? kGrid : kGridSpan / spread;
    std::vector<IntPoint> points;
    points.reserve(sites.size());
    for (const glm::vec2& s : sites)
        points.push_back({int(std::lround((double(s.x) - middle.x) * grid)), int(std::lround((double(s.y) - middle.y) * grid))});
    return points;
}

double Cross(const glm::dvec2& a, const glm::dvec2& b) { return a.x * b.y - a.y * b.x; }

}  // namespace
}  // namespace game

// Boost's traits are specialised in Boost's namespace.
template <>
struct boost::polygon::geometry_concept<game::IntPoint> {
    typedef point_concept type;
};
template <>
struct boost::polygon::point_traits<game::IntPoint> {
    typedef int coordinate_type;
    static int get(const game::IntPoint& p, orientation_2d o) { return o == HORIZONTAL ? p.x : p.y; }
};

namespace game {

float GlassGeometry::PolygonArea(const std::vector<glm::vec2>& polygon) {
    if (polygon.size() < 3) return 0;
    CcwRing ring;
    for (const glm::vec2& p : polygon) ring.push_back(Point(p.x, p.y));
    return float(bg::area(ring));
}

GlassGeometry::Voronoi GlassGeometry::BuildVoronoi(const std::vector<glm::vec2>& sites) {
    Voronoi out;
    out.sites = sites;
    out.neighbours.assign(sites.size(), {});
    const std::vector<IntPoint> points = Snap(sites);
    boost::polygon::voronoi_diagram<double> diagram;
    boost::polygon::construct_voronoi(points.begin(), points.end(), &diagram);
    std::vector<bool> seen(sites.size(), false);
    for (const auto& cell : diagram.cells()) {
        size_t self = cell.source_index();
        seen[self] = true;
        const auto* edge = cell.incident_edge();
        if (!edge) continue;
        do {
            size_t other = edge->twin()->cell()->source_index();
            auto& list = out.neighbours[self];
            if (other != self && std::find(list.begin(), list.end(), int(other)) == list.end()) list.push_back(int(other));
            edge = edge->next();
        } while (edge != cell.incident_edge());
    }
    // Sites that snapped onto another one share its cell; bound them by every other site instead.
    for (size_t i = 0; i < sites.size(); ++i)
        if (!seen[i] || out.neighbours[i].empty()) {
            out.neighbours[i].clear();
            for (size_t j = 0; j < sites.size(); ++j)
                if (j != i) out.neighbours[i].push_back(int(j));
        }
    return out;
}

void GlassGeometry::ClipCell(const Voronoi& diagram, int index, const std::vector<glm::vec2>& polygon,
                             std::vector<glm::vec2>& out) {
    out.clear();
    if (index < 0 || size_t(index) >= diagram.sites.size() || polygon.size() < 3) return;
    // The cell is the set of points nearer to its site than to each neighbour: the polygon is cut
    // by the bisector of every neighbour in turn (Sutherland-Hodgman; the polygon stays convex).
    std::vector<glm::dvec2> current(polygon.begin(), polygon.end()), next;
    const glm::dvec2 site(diagram.sites[size_t(index)]);
    for (int n : diagram.neighbours[size_t(index)]) {
        const glm::dvec2 other(diagram.sites[size_t(n)]);
        const glm::dvec2 normal = other - site;  // keep points with dot(p - mid, normal) <= 0
        const glm::dvec2 mid = (site + other) * 0.5;
        if (normal == glm::dvec2(0)) continue;
        next.clear();
        for (size_t i = 0; i < current.size(); ++i) {
            const glm::dvec2& p = current[i];
            const glm::dvec2& q = current[(i + 1) % current.size()];
            double dp = glm::dot(p - mid, normal), dq = glm::dot(q - mid, normal);
            if (dp <= 0) next.push_back(p);
            if ((dp < 0 && dq > 0) || (dp > 0 && dq < 0)) next.push_back(p + (q - p) * (dp / (dp - dq)));
        }
        current.swap(next);
        if (current.size() < 3) return;
    }
    // Drop repeated points left by cuts through a corner.
    for (size_t i = 0; i < current.size(); ++i) {
        const glm::dvec2& p = current[i];
        const glm::dvec2& q = current[(i + 1) % current.size()];
        if (glm::dot(q - p, q - p) > 1e-18) out.emplace_back(float(p.x), float(p.y));
    }
    if (out.size() < 3 || PolygonArea(out) <= 0) out.clear();
}

double GlassGeometry::InCircle(const glm::vec2& a, const glm::vec2& b, const glm::vec2& c, const glm::vec2& p) {
    const double adx = double(a.x) - p.x, ady = double(a.y) - p.y;
    const double bdx = double(b.x) - p.x, bdy = double(b.y) - p.y;
    const double cdx = double(c.x) - p.x, cdy = double(c.y) - p.y;
    const double ad = adx * adx + ady * ady, bd = bdx * bdx + bdy * bdy, cd = cdx * cdx + cdy * cdy;
    return adx * (bdy * cd - bd * cdy) - ady * (bdx * cd - bd * cdx) + ad * (bdx * cdy - bdy * cdx);
}

void GlassGeometry::Triangulate(const std::vector<glm::vec2>& sites, DelaunayTriangulation& out) {
    out.Clear();
    out.Vertices = sites;
    const std::vector<IntPoint> points = Snap(sites);
    boost::polygon::voronoi_diagram<double> diagram;
    boost::polygon::construct_voronoi(points.begin(), points.end(), &diagram);
    // Each Voronoi vertex is the circumcentre of a Delaunay triangle of the cells around it
    // (more than three cells when sites are co-circular: fan them).
    std::vector<int> around;
    for (const auto& vertex : diagram.vertices()) {
        around.clear();
        const auto* edge = vertex.incident_edge();
        do {
            around.push_back(int(edge->cell()->source_index()));
            edge = edge->rot_next();
        } while (edge != vertex.incident_edge());
        for (size_t k = 1; k + 1 < around.size(); ++k) {
            int a = around[0], b = around[k], c = around[k + 1];
            glm::dvec2 pa(sites[size_t(a)]), pb(sites[size_t(b)]), pc(sites[size_t(c)]);
            if (Cross(pb - pa, pc - pa) < 0) std::swap(b, c);
            out.Triangles.insert(out.Triangles.end(), {a, b, c});
        }
    }
}

}  // namespace game
