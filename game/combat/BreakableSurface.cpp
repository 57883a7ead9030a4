/*
 * Builds a glass pane as an extruded polygon mesh and replaces it with smaller panes when it is
 * hit. A contact that passes the age and speed tests reaches Break, which scatters random sites
 * round the hit and has GlassGeometry clip the outline to each site's Voronoi cell. Each non-empty
 * cell becomes a clone with its own polygon, mass and mesh. Clones run the same code, so they can
 * break again until their area is down to MinBreakArea.
 */
#include "game/combat/BreakableSurface.h"

#include "engine/core/Random.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/mesh/MeshRenderer.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/GlassGeometry.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <numbers>

namespace game {

namespace {
constexpr int kSites = 10;
// Pieces start edge to edge, so contacts before a pane's sixth physics step are ignored; otherwise
// fresh pieces could break one another.
constexpr int kStepsBeforeBreakable = 6;
constexpr float kWorldLimit = 1000;
}  // namespace

// A negative _Area means not computed yet; code that changes Polygon after a call must set it back
// to -1, as Reload does.
float BreakableSurface::Area() {
    if (_Area < 0) _Area = GlassGeometry::PolygonArea(Polygon);
    return _Area;
}

void BreakableSurface::Start() {
    age = 0;
    if (!meshBuilt_) Reload();  // a piece built its mesh when it was cut
}

void BreakableSurface::FixedUpdate() {
    ++age;
    if (glm::length(transform().Position()) > kWorldLimit) engine::Object::Destroy(&gameObject());
}

void BreakableSurface::Reload() {
    if (!meshFilter_) meshFilter_ = engine::Handle(GetComponent<engine::MeshFilter>());
    if (!meshRenderer_) meshRenderer_ = engine::Handle(GetComponent<engine::MeshRenderer>());
    if (!meshCollider_) meshCollider_ = engine::Handle(GetComponent<engine::MeshCollider>());
    if (!rigidbody_) rigidbody_ = engine::Handle(GetComponent<engine::Rigidbody>());

    if (Polygon.empty()) {
        // The scale is baked into the outline and then reset to 1, or it would apply twice: a
        // scale of (4, 2, 0.1) gives corners at ±2 and ±1 and a thickness of 0.1.
        glm::vec3 h = transform().LocalScale() * 0.5f;
        Polygon = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
        Thickness = 2 * h.z;
        transform().SetLocalScale(glm::vec3(1));
        _Area = -1;
    }
    if (Polygon.size() < 3) return;  // nothing to extrude

    std::shared_ptr<engine::Mesh> mesh = MeshFromPolygon(Polygon, Thickness);
    if (meshFilter_) meshFilter_->SetMesh(mesh);
    if (meshCollider_) meshCollider_->SetSharedMesh(mesh);
    meshBuilt_ = true;
}

// Front, back and side faces keep separate vertices so that each has a flat normal: n front, n
// back and 4 per edge. A square gives 24 vertices and 2 + 2 + 8 = 12 triangles.
std::shared_ptr<engine::Mesh> BreakableSurface::MeshFromPolygon(const std::vector<glm::vec2>& polygon, float thickness) {
    const int n = int(polygon.size());
    const float h = thickness / 2;
    std::vector<glm::vec3> vertices(size_t(6 * n)), normals(size_t(6 * n));
    for (int i = 0; i < n; ++i) {
        const glm::vec2 p = polygon[size_t(i)];
        const glm::vec2 q = polygon[size_t((i + 1) % n)];
        vertices[size_t(i)] = {p.x, p.y, h};
        normals[size_t(i)] = {0, 0, 1};
        vertices[size_t(n + i)] = {p.x, p.y, -h};
        normals[size_t(n + i)] = {0, 0, -1};
        const size_t b = size_t(2 * n + 4 * i);
        vertices[b] = {p.x, p.y, h};
        vertices[b + 1] = {p.x, p.y, -h};
        vertices[b + 2] = {q.x, q.y, -h};
        vertices[b + 3] = {q.x, q.y, h};
        // The edge turned a quarter clockwise points outwards on a counter-clockwise outline: a
        // bottom edge (2, 0) gives (0, -2).
        glm::vec3 side(q.y - p.y, -(q.x - p.x), 0);
        float len = glm::length(side);
        side = len > 0 ? side / len : glm::vec3(0);
        for (size_t k = 0; k < 4; ++k) normals[b + k] = side;
    }
    std::vector<int> triangles;
    triangles.reserve(size_t(std::max(0, 12 * n - 12)));
    for (int i = 0; i <= n - 3; ++i) triangles.insert(triangles.end(), {0, i + 1, i + 2});
    // The back fan runs in reverse order so that it faces -z.
    for (int i = 0; i <= n - 3; ++i) triangles.insert(triangles.end(), {n, n + i + 2, n + i + 1});
    for (int i = 0; i < n; ++i) {
        int b = 2 * n + 4 * i;
        triangles.insert(triangles.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    return engine::Mesh::Make(std::move(vertices), std::move(triangles), std::move(normals));
}

float BreakableSurface::NormalizedRandom(float mean, float stddev) {
    float u1 = engine::Random::Value();
    float u2 = engine::Random::Value();
    // ln 0 is minus infinity: a draw of exactly 0 would put a site at infinity (NaN pieces).
    if (u1 <= 0) u1 = std::numeric_limits<float>::min();
    // Box-Muller transform: two uniform draws become one normally distributed value.
    return mean + std::sqrt(-2.0f * std::log(u1)) * std::sin(2.0f * std::numbers::pi_v<float> * u2) * stddev;
}

void BreakableSurface::OnCollisionEnter(const engine::Collision& collision) {
    if (age < kStepsBeforeBreakable) return;
    if (!(glm::length(collision.relativeVelocity) > MinImpactToBreak)) return;
    if (collision.contactCount < 1) return;
    glm::vec3 local = transform().InverseTransformPoint(collision.GetContact(0).point);
    Break({local.x, local.y});
}

void BreakableSurface::Break(glm::vec2 position) {
    // Break can also be called directly, without the age and speed tests, so it checks the point
    // itself.
    if (!std::isfinite(position.x) || !std::isfinite(position.y)) return;
    const float area = Area();
    if (!(area > MinBreakArea)) return;
    if (gameObject().IsDestroyQueued()) return;  // already broken this frame

    std::vector<glm::vec2> sites;
    sites.reserve(kSites);
    for (int i = 0; i < kSites; ++i) {
        // The absolute value folds negative draws back, so most sites land within about one unit
        // of the hit.
        float r = std::abs(NormalizedRandom(0.5f, 0.5f));
        float angle = engine::Random::Value() * 2 * std::numbers::pi_v<float>;
        sites.push_back(position + glm::vec2(r * std::cos(angle), r * std::sin(angle)));
    }
    const GlassGeometry::Voronoi diagram = GlassGeometry::BuildVoronoi(sites);

    engine::GameObject& pane = gameObject();
    engine::Rigidbody* body = rigidbody_.Get();
    const float paneMass = body ? body->mass : 0;
    std::vector<glm::vec2> cell;
    for (int i = 0; i < kSites; ++i) {
        GlassGeometry::ClipCell(diagram, i, Polygon, cell);
        if (cell.empty()) continue;
        engine::GameObject* copy = engine::GameObject::Instantiate(pane, pane.Parent());
        copy->transform.SetLocalPosition(pane.transform.LocalPosition());
        copy->transform.SetLocalRotation(pane.transform.LocalRotation());
        auto* piece = copy->GetComponent<BreakableSurface>();
        piece->Thickness = Thickness;
        piece->Polygon = cell;
        // Mass is shared by area: a piece of area 1 from a pane of area 4 and mass 2 weighs 0.5.
        if (auto* pieceBody = piece->GetRigidbody()) pieceBody->mass = piece->Area() / area * paneMass;
        // The copy would share the pane's mesh until it starts; it builds its own now, so no
        // physics step in between sees ten whole panes in one place.
        piece->Reload();
    }
    // This waits until the loop has finished cloning the pane; destruction is only queued, so
    // deactivating takes the pane out at once.
    pane.SetActive(false);
    engine::Object::Destroy(&pane);
}

}  // namespace game
