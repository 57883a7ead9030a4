#pragma once
// A glass pane: a flat convex polygon extruded to a thickness. A hard enough contact breaks it
// into Voronoi cells around the impact point, each a new pane that falls and can break again.

#include "engine/core/Component.h"
#include "engine/mesh/Mesh.h"

#include <glm/vec2.hpp>

#include <memory>
#include <vector>

namespace engine {
class MeshCollider;
class MeshFilter;
class MeshRenderer;
class Rigidbody;
}  // namespace engine

namespace game {

class BreakableSurface : public engine::Component {
public:
    /// The outline in the local XY plane, counter-clockwise and convex. Left empty, it is made
    /// from the object's scale by Reload.
    std::vector<glm::vec2> Polygon;
    float Thickness = 1;
    float MinBreakArea = 0.01f;
    float MinImpactToBreak = 50;

    engine::MeshFilter* GetMeshFilter() const { return meshFilter_.Get(); }
    engine::MeshRenderer* GetMeshRenderer() const { return meshRenderer_.Get(); }
    engine::MeshCollider* GetMeshCollider() const { return meshCollider_.Get(); }
    engine::Rigidbody* GetRigidbody() const { return rigidbody_.Get(); }

    /// The polygon area, computed once.
    float Area();
    /// Physics steps since the pane started.
    int Age() const { return age; }

    /// (Re)builds the pane's mesh from Polygon and Thickness and gives it to renderer and collision.
    void Reload();
    /// Breaks the pane at a point of its local XY plane.
    void Break(glm::vec2 position);

    void Start() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    static void Fields(engine::FieldTable<BreakableSurface>& t) {
        t.Add("meshFilter", &BreakableSurface::meshFilter_)
            .Add("meshRenderer", &BreakableSurface::meshRenderer_)
            .Add("meshCollider", &BreakableSurface::meshCollider_)
            .Add("rigidbody", &BreakableSurface::rigidbody_)
            .Add("Polygon", &BreakableSurface::Polygon)
            .Add("Thickness", &BreakableSurface::Thickness)
            .Add("MinBreakArea", &BreakableSurface::MinBreakArea)
            .Add("MinImpactToBreak", &BreakableSurface::MinImpactToBreak)
            .Method("Reload", &BreakableSurface::Reload)
            .Method("Break", &BreakableSurface::Break);
    }

private:
    static std::shared_ptr<engine::Mesh> MeshFromPolygon(const std::vector<glm::vec2>& polygon, float thickness);
    static float NormalizedRandom(float mean, float stddev);

    engine::Handle<engine::MeshFilter> meshFilter_;
    engine::Handle<engine::MeshRenderer> meshRenderer_;
    engine::Handle<engine::MeshCollider> meshCollider_;
    engine::Handle<engine::Rigidbody> rigidbody_;
    float _Area = -1;  // not a field: every new piece computes its own
    int age = 0;
    bool meshBuilt_ = false;  // not a field either: a copy has not built its own mesh yet
};

}  // namespace game
