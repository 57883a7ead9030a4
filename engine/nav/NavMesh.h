#pragma once
// The navigation mesh (Recast) and the crowd of agents walking on it (DetourCrowd).
//
// The mesh is built from every active NavWalkable once they have changed (so at scene load,
// before the first physics step), and agents move in the fixed-step phase on game time. A
// background load has it built ahead from the staged scene's walkables; once they are the ones
// active (the same objects, meshes and places), that mesh is taken instead of building again.

#include "engine/core/ComponentList.h"
#include "engine/core/Engine.h"
#include "engine/core/Preload.h"
#include "engine/core/Status.h"

#include <glm/vec3.hpp>

#include <memory>
#include <vector>

namespace engine {

class NavAgent;
class NavWalkable;

class NavMesh final : public EngineSystem, public ScenePreparer {
public:
    struct BuildSettings {
        float cellSize = 0.2f;
        float cellHeight = 0.1f;
        float agentHeight = 2.0f;
        float agentRadius = 0.4f;
        float agentMaxClimb = 0.5f;
        float agentMaxSlope = 45.0f;
    };

    NavMesh();
    ~NavMesh() override;
    static NavMesh& Get() { return Engine::Get().GetSystem<NavMesh>(); }

    BuildSettings settings;

    /// Builds the mesh now from the active walkable scenery. Failed when there is none, or when
    /// Recast fails (and a log line); agents then stand still.
    Status Build();
    bool IsBuilt() const;
    void MarkDirty() { dirty_ = true; }
    /// The walkable scenery changed since the mesh was built: the next query or agent step builds it.
    bool NeedsBuild() const { return dirty_; }
    /// Builds if walkables changed since the last build (or takes the mesh built ahead for them).
    void EnsureBuilt();
    /// Builds a mesh ahead from the walkables of a staged scene that will be active once it is
    /// activated; the live mesh and its agents are left alone until then.
    void PrepareScene(GameObject& staging) override;
    /// Meshes built so far by Recast, ahead of a scene or not (what loads are checked by).
    int BuildCount() const { return buildCount_; }

    /// The nearest point on the mesh within `range`; false when there is none.
    bool SamplePosition(const glm::vec3& point, glm::vec3& onMesh, float range = 2);
    /// The corners of the shortest path into `corners`, start and end included. Ok: they reach the
    /// destination. Partial: it cannot be reached, and they lead to the reachable point nearest to
    /// it. Failed: no path (no mesh, an end off the mesh), and `corners` is empty.
    Status FindPath(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>& corners);

    /// Moves the agents by `dt` seconds.
    void StepAgents(float dt);

    void OnPhase(FramePhase phase, float dt) override;

    struct Impl;
    /// What a mesh was built from: one entry per walkable, as Recast saw it.
    struct Source;

private:
    // Agent and scenery bookkeeping, by the components themselves as they are enabled and disabled.
    friend class NavAgent;
    friend class NavWalkable;
    void Register(NavAgent& agent);
    void Unregister(NavAgent& agent);
    void AddWalkable(NavWalkable& walkable);
    void RemoveWalkable(NavWalkable& walkable);

    /// Builds `into` from what the walkables give; fails (and logs) as Build says.
    Status BuildFrom(const std::vector<Source>& sources, Impl& into);
    void Adopt(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> impl_;
    ComponentList<NavAgent> agents_;
    ComponentList<NavWalkable> walkables_;
    bool dirty_ = false;
    int buildCount_ = 0;
    // Built ahead for a staged scene, with what it was built from.
    std::unique_ptr<Impl> ahead_;
    std::vector<Source> aheadFrom_;
};

}  // namespace engine
