/*
 * Builds a navigation mesh with Recast from the walkables' triangles and moves agents over it with
 * Detour's crowd. Adding or removing a walkable only sets a flag; the next query or agent step
 * then adopts the mesh built ahead, if its sources equal the present ones, or builds anew. Mesh,
 * query and crowd live together in one Impl, so replacing or resetting it makes the agents' crowd
 * indices meaningless and they are set to -1. A step passes agent settings to the crowd, advances
 * it, writes positions back and then decides who has arrived.
 */
#include "engine/nav/NavMesh.h"

#include "engine/core/Log.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavWalkable.h"
#include "engine/physics/BoxCollider.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr int kMaxAgents = 128;
// Lower bound for the stopping distance: with stoppingDistance 0, an agent arrives within 0.1 of
// its destination rather than having to hit it exactly.
constexpr float kArrivalSlack = 0.1f;
// Agents whose destinations lie this close together head for one spot.
constexpr float kSameSpot = 0.5f;
// Room between two agents' radii within which they count as touching.
constexpr float kTouchSlack = 0.3f;
// BuildFrom puts this flag on walkable polygons and the query filter demands it; if the two
// differed, no query would find a polygon.
constexpr unsigned short kWalkFlag = 1;
// Half sizes of the search box: 2 to each side and 4 up and down.
const float kSearchExtents[3] = {2, 4, 2};

// Flat arrays as Recast takes them: three floats a vertex, three indices a triangle, and one area
// a triangle in the same order.
struct Geometry {
    std::vector<float> vertices;
    std::vector<int> triangles;
    std::vector<unsigned char> areas;
};

void AddMesh(Geometry& g, const Mesh& mesh, const glm::mat4& toWorld, bool walkable) {
    if (!mesh.IsValid()) return;
    // Indices in a mesh count from its own first vertex, so they are shifted past those already
    // added: after 8 vertices, index 0 becomes 8.
    const int base = int(g.vertices.size() / 3);
    for (const glm::vec3& v : mesh.vertices) {
        glm::vec3 w = glm::vec3(toWorld * glm::vec4(v, 1));
        g.vertices.insert(g.vertices.end(), {w.x, w.y, w.z});
    }
    for (size_t i = 0; i + 2 < mesh.triangles.size(); i += 3) {
        int a = base + mesh.triangles[i], b = base + mesh.triangles[i + 1], c = base + mesh.triangles[i + 2];
        // Recast takes a triangle as ground when it winds counter-clockwise seen from above
        // (its normal, e0 × e1, points up). Wind every triangle so, whatever the mesh's own order:
        // the slope test then decides, and downward faces of solid scenery do no harm.
        const float* va = &g.vertices[size_t(a) * 3];
        const float* vb = &g.vertices[size_t(b) * 3];
        const float* vc = &g.vertices[size_t(c) * 3];
        float e0x = vb[0] - va[0], e0z = vb[2] - va[2], e1x = vc[0] - va[0], e1z = vc[2] - va[2];
        // The y part of e0 × e1. For a (0,0,0), b (1,0,0), c (0,0,1) it is 0·0 - 1·1 = -1, so b
        // and c are swapped and the normal points up.
        float ny = e0z * e1x - e0x * e1z;
        if (ny < 0) std::swap(b, c);
        g.triangles.insert(g.triangles.end(), {a, b, c});
        // Scenery that is not walkable is added all the same, so that it stands as an obstacle in
        // the mesh instead of being walked through.
        g.areas.push_back(walkable ? 1 : RC_NULL_AREA);
    }
}

}  // namespace

// Two lists of these being equal means that a mesh built from one serves for the other. The
// version tells apart two states of the same Mesh object, and the matrix is compared exactly, so
// the smallest move counts as a change.
struct NavMesh::Source {
    uint64_t walkable;  // the component's handle key
    std::shared_ptr<Mesh> mesh;  // null: the box volume (or a unit cube)
    uint32_t meshVersion;
    glm::mat4 toWorld;
    bool ground;
    bool operator==(const Source& o) const {
        return walkable == o.walkable && mesh == o.mesh && meshVersion == o.meshVersion && toWorld == o.toWorld && ground == o.ground;
    }
};

namespace {

/// What the walkables `walk` hands its callback give Recast, in the order of their handles.
template <class Walk>
std::vector<NavMesh::Source> SourcesOf(size_t count, Walk&& walk) {
    std::vector<NavMesh::Source> out;
    out.reserve(count);
    walk([&](NavWalkable* w) {
        GameObject& o = w->gameObject();
        const glm::mat4 toWorld = o.transform.LocalToWorldMatrix();
        if (auto* filter = o.GetComponent<MeshFilter>(); filter && filter->GetMesh()) {
            out.push_back({w->GetHandleId().Key(), filter->GetMesh(), filter->GetMesh()->Version(), toWorld, w->walkable});
            return;
        }
        // Turns the unit cube into the collider's box, size on the diagonal and centre as
        // translation: with size (4,1,2) and centre (0,0.5,0), the point (0.5,0.5,0.5) goes to
        // (2,1,1). Without a collider it stays the identity.
        glm::mat4 box(1);
        if (auto* c = o.GetComponent<BoxCollider>()) {
            box[3] = glm::vec4(c->center.Get(), 1);
            box[0][0] = c->size->x;
            box[1][1] = c->size->y;
            box[2][2] = c->size->z;
        }
        out.push_back({w->GetHandleId().Key(), nullptr, 0, toWorld * box, w->walkable});
    });
    // EnsureBuilt compares lists element by element, so the order must not depend on how the
    // walkables were gathered.
    std::sort(out.begin(), out.end(), [](const NavMesh::Source& a, const NavMesh::Source& b) { return a.walkable < b.walkable; });
    return out;
}

std::vector<NavMesh::Source> SourcesOf(const std::vector<NavWalkable*>& walkables) {
    return SourcesOf(walkables.size(), [&](auto add) {
        for (NavWalkable* w : walkables) add(w);
    });
}

std::vector<NavMesh::Source> SourcesOf(const ComponentList<NavWalkable>& walkables) {
    return SourcesOf(walkables.Count(), [&](auto add) { walkables.ForEach([&](NavWalkable& w) { add(&w); }); });
}

/// The walkables under `object` that are enabled and active once the chain up to (not including)
/// `staging` is.
void StagedWalkables(GameObject& object, std::vector<NavWalkable*>& out) {
    // An object that is off hides its children too, so the whole branch is skipped.
    if (!object.ActiveSelf()) return;
    for (NavWalkable* w : object.GetComponents<NavWalkable>())
        if (w->Enabled()) out.push_back(w);
    for (Transform* child : object.transform.Children()) StagedWalkables(child->gameObject(), out);
}

}  // namespace

struct NavMesh::Impl {
    Impl() {
        filter.setIncludeFlags(kWalkFlag);
        filter.setExcludeFlags(0);
    }
    // False turns off Recast's own logging and timers.
    rcContext context{false};
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;
    dtQueryFilter filter;

    ~Impl() { Reset(); }
    // Frees crowd and query before the mesh, since both point into it. The pointers are nulled
    // because the Impl may be filled again, and null is how the other methods tell that there is
    // no mesh.
    void Reset() {
        dtFreeCrowd(crowd);
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
        crowd = nullptr;
        query = nullptr;
        mesh = nullptr;
    }
    bool Nearest(const glm::vec3& p, dtPolyRef& ref, glm::vec3& onMesh, const float* extents = kSearchExtents) const {
        if (!query) return false;
        float nearest[3];
        // Detour reports success with a zero reference when the box holds no polygon, so the
        // reference is tested as well. On failure onMesh is left as it was.
        if (dtStatusFailed(query->findNearestPoly(&p.x, extents, &filter, &ref, nearest)) || !ref) return false;
        onMesh = {nearest[0], nearest[1], nearest[2]};
        return true;
    }
};

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}

// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
NavMesh::~NavMesh() = default;

bool NavMesh::IsBuilt() const { return impl_->mesh != nullptr; }

void NavMesh::AddWalkable(NavWalkable& walkable) {
    walkables_.Add(walkable, walkable.meshSlot_);
    dirty_ = true;
}

void NavMesh::RemoveWalkable(NavWalkable& walkable) {
    walkables_.Remove(walkable.meshSlot_);
    dirty_ = true;
}

void NavMesh::Register(NavAgent& agent) {
    // -1 means not in the crowd; the next StepAgents adds the agent.
    agent.crowdIndex = -1;
    agents_.Add(agent, agent.meshSlot);
}

void NavMesh::Unregister(NavAgent& agent) {
    // The crowd slot is given back before the index is forgotten. There is no crowd while no mesh
    // is built.
    if (agent.crowdIndex >= 0 && impl_->crowd) impl_->crowd->removeAgent(agent.crowdIndex);
    agent.crowdIndex = -1;
    agents_.Remove(agent.meshSlot);
}

void NavMesh::EnsureBuilt() {
    if (!dirty_) return;
    // A mesh built ahead that does not match is kept, since its scene may not be active yet; the
    // present walkables get a build of their own.
    if (ahead_ && SourcesOf(walkables_) == aheadFrom_) {
        dirty_ = false;
        Adopt(std::move(ahead_));
        aheadFrom_.clear();
        return;
    }
    // A scene without walkable scenery has no mesh: every query then fails with its own status.
    (void)Build();
}

void NavMesh::PrepareScene(GameObject& staging) {
    std::vector<NavWalkable*> staged;
    for (Transform* root : staging.transform.Children()) StagedWalkables(root->gameObject(), staged);
    // Built into a separate Impl, so the live mesh, query and crowd stay in use meanwhile.
    ahead_ = std::make_unique<Impl>();
    aheadFrom_ = SourcesOf(staged);
    // A failed build leaves an empty mesh, which is what building at the first query would give.
    (void)BuildFrom(aheadFrom_, *ahead_);
}

void NavMesh::Adopt(std::unique_ptr<Impl> impl) {
    // The old crowd goes with the old mesh: agents join the new one at their next step.
    agents_.ForEach([](NavAgent& a) {
        a.crowdIndex = -1;
        a.requestPending = a.hasDestination_;
    });
    impl_ = std::move(impl);
}

Status NavMesh::Build() {
    // Cleared even if the build fails, so a scene that gives no mesh is not tried again at each
    // query, only after the next change.
    dirty_ = false;
    // Must go with the Reset below: an old index would otherwise name a slot in a crowd that is
    // gone, or another agent's slot in the new one.
    agents_.ForEach([](NavAgent& a) { a.crowdIndex = -1; });
    impl_->Reset();
    Status built = BuildFrom(SourcesOf(walkables_), *impl_);
    if (!built) return built;
    agents_.ForEach([](NavAgent& a) { a.requestPending = a.hasDestination_; });
    return built;
}

// Runs Recast's stages in their fixed order, each fed by the one before: voxels, compact
// heightfield, regions, contours, polygons, height detail. The result is then packed for Detour.
// `into` is expected to be empty and is left empty on failure.
Status NavMesh::BuildFrom(const std::vector<Source>& sources, Impl& into) {
    Geometry g;
    static const std::shared_ptr<Mesh> cube = Mesh::Cube();
    for (const Source& source : sources)
        AddMesh(g, source.mesh ? *source.mesh : *cube, source.toWorld, source.ground);
    if (g.triangles.empty()) return Status::Failure("no walkable scenery");
    ++buildCount_;

    const BuildSettings& s = settings;
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Recast counts in cells here. Height and radius round up and climb rounds down, so that
    // rounding never admits an agent where it does not fit. The default settings give 20, 5 and 2
    // cells.
    cfg.walkableHeight = int(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = int(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = int(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = int(12 / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Areas are in cells: at cell size 0.2, 64 cells are 2.56 square units, and isolated regions
    // smaller than that are dropped.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    // The most vertices a Detour polygon can have.
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;
    const int nverts = int(g.vertices.size() / 3), ntris = int(g.triangles.size() / 3);
    rcCalcBounds(g.vertices.data(), nverts, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    // Only triangles of walkable scenery that are flat enough stay ground.
    std::vector<unsigned char> slopes(size_t(ntris), 0);
    // Recast marks only the triangles that are flat enough and leaves the others untouched, which
    // is why slopes starts at zero.
    rcMarkWalkableTriangles(&into.context, cfg.walkableSlopeAngle, g.vertices.data(), nverts, g.triangles.data(),
                            ntris, slopes.data());
    for (int i = 0; i < ntris; ++i) g.areas[size_t(i)] = g.areas[size_t(i)] && slopes[size_t(i)] ? RC_WALKABLE_AREA : RC_NULL_AREA;

    rcContext* ctx = &into.context;
    // A failed stage makes the later ones skip through `ok`, while control still reaches the frees
    // below.
    bool ok = true;
    rcHeightfield* solid = rcAllocHeightfield();
    rcCompactHeightfield* chf = rcAllocCompactHeightfield();
    rcContourSet* cset = rcAllocContourSet();
    rcPolyMesh* pmesh = rcAllocPolyMesh();
    rcPolyMeshDetail* dmesh = rcAllocPolyMeshDetail();
    ok = ok && rcCreateHeightfield(ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch);
    ok = ok && rcRasterizeTriangles(ctx, g.vertices.data(), nverts, g.triangles.data(), g.areas.data(), ntris, *solid,
                                    cfg.walkableClimb);
    if (ok) {
        // This filter can make spans walkable again, such as a kerb low enough to step on, so it
        // runs before the two that take walkability away.
        rcFilterLowHangingWalkableObstacles(ctx, cfg.walkableClimb, *solid);
        rcFilterLedgeSpans(ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
        rcFilterWalkableLowHeightSpans(ctx, cfg.walkableHeight, *solid);
    }
    ok = ok && rcBuildCompactHeightfield(ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf);
    // Pulls the edges in by the agent's radius, so an agent's centre may go anywhere on the mesh
    // without its body entering a wall.
    ok = ok && rcErodeWalkableArea(ctx, cfg.walkableRadius, *chf);
    // The regions are grown from this distance field, so it has to come first.
    ok = ok && rcBuildDistanceField(ctx, *chf);
    ok = ok && rcBuildRegions(ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea);
    ok = ok && rcBuildContours(ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset);
    ok = ok && rcBuildPolyMesh(ctx, *cset, cfg.maxVertsPerPoly, *pmesh);
    ok = ok && rcBuildPolyMeshDetail(ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh);
    ok = ok && pmesh->npolys > 0;

    unsigned char* data = nullptr;
    int dataSize = 0;
    if (ok) {
        // Recast leaves the flags at zero, so they are set before Detour copies them.
        for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
        dtNavMeshCreateParams params{};
        params.verts = pmesh->verts;
        params.vertCount = pmesh->nverts;
        params.polys = pmesh->polys;
        params.polyAreas = pmesh->areas;
        params.polyFlags = pmesh->flags;
        params.polyCount = pmesh->npolys;
        params.nvp = pmesh->nvp;
        params.detailMeshes = dmesh->meshes;
        params.detailVerts = dmesh->verts;
        params.detailVertsCount = dmesh->nverts;
        params.detailTris = dmesh->tris;
        params.detailTriCount = dmesh->ntris;
        // These three are in world units, unlike the cell counts in cfg.
        params.walkableHeight = s.agentHeight;
        params.walkableRadius = s.agentRadius;
        params.walkableClimb = s.agentMaxClimb;
        rcVcopy(params.bmin, pmesh->bmin);
        rcVcopy(params.bmax, pmesh->bmax);
        params.cs = cfg.cs;
        params.ch = cfg.ch;
        params.buildBvTree = true;
        // Copies everything into one block of its own, so the Recast objects can be freed right
        // after.
        ok = dtCreateNavMeshData(&params, &data, &dataSize);
    }
    rcFreeHeightField(solid);
    rcFreeCompactHeightfield(chf);
    rcFreeContourSet(cset);
    rcFreePolyMesh(pmesh);
    rcFreePolyMeshDetail(dmesh);
    if (!ok) {
        Status failed = Status::Failure("navigation mesh could not be built from the walkable scenery");
        Log::Warning("nav", failed.Message());
        return failed;
    }

    into.mesh = dtAllocNavMesh();
    // With DT_TILE_FREE_DATA the mesh owns the block once init succeeds; after a failure it is
    // still ours to free.
    if (dtStatusFailed(into.mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);
        into.Reset();
        Status failed = Status::Failure("navigation mesh data rejected");
        Log::Warning("nav", failed.Message());
        return failed;
    }
    into.query = dtAllocNavMeshQuery();
    into.crowd = dtAllocCrowd();
    // The crowd is told the largest agent radius to expect: max(2, 0.4 × 4) = 2 with the default
    // settings.
    if (dtStatusFailed(into.query->init(into.mesh, 2048)) ||
        !into.crowd->init(kMaxAgents, std::max(2.0f, s.agentRadius * 4), into.mesh)) {
        into.Reset();
        Status failed = Status::Failure("navigation query could not start");
        Log::Warning("nav", failed.Message());
        return failed;
    }
    return Status::Success();
}

bool NavMesh::SamplePosition(const glm::vec3& point, glm::vec3& onMesh, float range) {
    EnsureBuilt();
    dtPolyRef ref = 0;
    // The range holds along each axis, so the search area is a box and a point in its corner can
    // be farther away than `range`.
    const float extents[3] = {range, range, range};
    return impl_->Nearest(point, ref, onMesh, extents);
}

Status NavMesh::FindPath(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>& corners) {
    corners.clear();
    EnsureBuilt();
    dtPolyRef startRef = 0, endRef = 0;
    glm::vec3 start, end;
    if (!impl_->query) return Status::Failure("no navigation mesh");
    if (!impl_->Nearest(from, startRef, start)) return Status::Failure("the start is off the navigation mesh");
    if (!impl_->Nearest(to, endRef, end)) return Status::Failure("the destination is off the navigation mesh");
    constexpr int kMaxPolys = 256;
    dtPolyRef polys[kMaxPolys];
    int npolys = 0;
    const dtStatus status =
        impl_->query->findPath(startRef, endRef, &start.x, &end.x, &impl_->filter, polys, &npolys, kMaxPolys);
    if (dtStatusFailed(status) || npolys == 0) return Status::Failure("no path");
    // Detour ends a path that cannot reach the end polygon at the nearest one it can.
    const bool partial = dtStatusDetail(status, DT_PARTIAL_RESULT) || polys[npolys - 1] != endRef;
    // Moves the end to the point of the last reached polygon nearest the destination, so that the
    // corners finish on the path.
    if (partial) impl_->query->closestPointOnPoly(polys[npolys - 1], &to.x, &end.x, nullptr);
    glm::vec3 points[kMaxPolys];
    int count = 0;
    // Pulls the polygon corridor tight into corner points, written straight into the glm vectors
    // as packed floats.
    impl_->query->findStraightPath(&start.x, &end.x, polys, npolys, &points[0].x, nullptr, nullptr, &count, kMaxPolys);
    if (count == 0) return Status::Failure("no path");
    corners.assign(points, points + count);
    return partial ? Status::PartlyDone("the destination cannot be reached") : Status::Success();
}

void NavMesh::OnPhase(FramePhase phase, float dt) {
    if (phase == FramePhase::FixedStep) StepAgents(dt);
}

void NavMesh::StepAgents(float dt) {
    EnsureBuilt();
    dtCrowd* crowd = impl_->crowd;
    if (!crowd) return;
    agents_.ForEach([&](NavAgent& agent) {
        NavAgent* a = &agent;
        // Filled afresh each step, so a change to the agent's fields takes effect at the next one.
        // The ranges grow with the radius: 0.5 gives 6 and 15.
        dtCrowdAgentParams p{};
        p.radius = a->radius;
        p.height = a->height;
        p.maxAcceleration = a->acceleration;
        p.maxSpeed = a->speed;
        p.collisionQueryRange = a->radius * 12;
        p.pathOptimizationRange = a->radius * 30;
        p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                        DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
        p.obstacleAvoidanceType = 3;
        p.separationWeight = 2;

        const glm::vec3 here = a->transform().Position();
        if (a->crowdIndex >= 0 && glm::distance(here, a->lastWritten) > 0.01f) {
            // Moved by something else (a warp, the scene): pick it up where it is now.
            crowd->removeAgent(a->crowdIndex);
            a->crowdIndex = -1;
        }
        if (a->crowdIndex < 0) {
            a->crowdIndex = crowd->addAgent(&here.x, &p);
            // The crowd is full. The agent stays where it is, the later passes skip it, and it is
            // tried again next step.
            if (a->crowdIndex < 0) return;
            a->lastWritten = here;
            // A new slot has no target, so the destination has to be requested again, unless the
            // agent has already arrived.
            a->requestPending = a->hasDestination_ && !a->arrived_;
            a->wasStopped = false;
        } else {
            crowd->updateAgentParameters(a->crowdIndex, &p);
        }
        dtCrowdAgent* ag = crowd->getEditableAgent(a->crowdIndex);
        if (a->isStopped) {
            // Done once, as the stop begins. The pending request outlasts the stop, because the
            // return below comes before it is served, and so the agent sets off again when
            // released.
            if (!a->wasStopped) {
                crowd->resetMoveTarget(a->crowdIndex);
                a->wasStopped = true;
                a->requestPending = a->hasDestination_ && !a->arrived_;
            }
            // Stands where it is.
            std::fill(ag->vel, ag->vel + 3, 0.0f);
            std::fill(ag->dvel, ag->dvel + 3, 0.0f);
            std::fill(ag->nvel, ag->nvel + 3, 0.0f);
            return;
        }
        a->wasStopped = false;
        if (!a->hasDestination_ && ag->targetState != DT_CROWDAGENT_TARGET_NONE) crowd->resetMoveTarget(a->crowdIndex);
        if (a->requestPending && a->hasDestination_) {
            dtPolyRef ref = 0;
            glm::vec3 target;
            if (impl_->Nearest(a->destination_, ref, target)) crowd->requestMoveTarget(a->crowdIndex, ref, &target.x);
            // Cleared even when no mesh lies near the destination, so the search is not repeated
            // each step.
            a->requestPending = false;
        }
    });

    crowd->update(dt, nullptr);

    agents_.ForEach([&](NavAgent& agent) {
        NavAgent* a = &agent;
        if (a->crowdIndex < 0) return;
        dtCrowdAgent* ag = crowd->getEditableAgent(a->crowdIndex);
        const glm::vec3 pos(ag->npos[0], ag->npos[1], ag->npos[2]);
        const glm::vec3 vel(ag->vel[0], ag->vel[1], ag->vel[2]);
        Transform& t = a->transform();
        t.SetPosition(pos);
        // Read back from the transform rather than taken from pos, so that rounding in between is
        // not mistaken for an outside move at the next step.
        a->lastWritten = t.Position();
        a->velocity_ = a->isStopped ? glm::vec3(0) : vel;
        // Only the horizontal velocity turns the object, which keeps it upright on slopes. Below
        // 0.1 the direction is too faint to follow, and at zero there would be none.
        if (a->updateRotation && glm::length(glm::vec2(vel.x, vel.z)) > 0.1f && !a->isStopped)
            t.LookAt(pos + glm::vec3(vel.x, 0, vel.z));
        if (!a->hasDestination_) {
            a->remaining_ = 0;
            return;
        }
        float remaining = 0;
        glm::vec3 from = pos;
        bool reachesEnd = false;
        for (int k = 0; k < ag->ncorners; ++k) {
            glm::vec3 c(ag->cornerVerts[k * 3], ag->cornerVerts[k * 3 + 1], ag->cornerVerts[k * 3 + 2]);
            remaining += glm::distance(from, c);
            from = c;
            reachesEnd = ag->cornerFlags[k] & DT_STRAIGHTPATH_END;
        }
        // The crowd holds only the next few corners. If they stop short of the end, the rest is
        // taken as a straight line: legs of 3 and 4 and a last corner 5 from the destination give
        // 12, though the true path may be longer.
        if (!reachesEnd) remaining += glm::distance(from, a->destination_);
        // Arrival clears the crowd target and with it the corners, so the straight distance is
        // used from then on.
        a->remaining_ = a->arrived_ ? glm::distance(pos, a->destination_) : remaining;
        if (!a->arrived_ && !a->isStopped &&
            glm::distance(pos, a->destination_) <= std::max(a->stoppingDistance, kArrivalSlack)) {
            a->arrived_ = true;
            crowd->resetMoveTarget(a->crowdIndex);
            std::fill(ag->vel, ag->vel + 3, 0.0f);
            a->velocity_ = glm::vec3(0);
        }
    });

    // Agents heading for one spot cannot all stand on it, and the crowd keeps them apart. One that
    // touches another heading there has arrived as well when the other arrived before it, nearer
    // the spot (it queues), or when it is itself the nearer of two that reach the spot together.
    agents_.ForEach([&](NavAgent& a) {
        if (a.crowdIndex < 0 || !a.hasDestination_ || a.arrived_ || a.isStopped) return;
        const glm::vec3 pos = a.transform().Position();
        const float mine = glm::distance(pos, a.destination_);
        bool queued = false;
        agents_.ForEach([&](NavAgent& b) {
            // Once one neighbour has settled the matter, the remaining calls return at once.
            if (queued || &b == &a || b.crowdIndex < 0 || !b.hasDestination_) return;
            if (glm::distance(b.destination_, a.destination_) > kSameSpot) return;
            const glm::vec3 there = b.transform().Position();
            // Two agents of radius 0.5 touch within 1.3, measured on the ground plane so that a
            // height difference does not count.
            const float touch = a.radius + b.radius + kTouchSlack;
            if (glm::distance(glm::vec2(pos.x, pos.z), glm::vec2(there.x, there.z)) > touch) return;
            const float theirs = glm::distance(there, a.destination_);
            // If b has arrived 0.1 from the spot, a at 1.2 queues behind it. If neither has and
            // they stand at 0.6 and 0.7, the one at 0.6 arrives. At 1.5 and 1.6 neither does,
            // because 1.5 exceeds the touch distance of 1.3 and they are still on their way.
            queued = b.arrived_ ? theirs < mine : mine <= theirs && mine <= touch;
        });
        if (!queued) return;
        dtCrowdAgent* ag = crowd->getEditableAgent(a.crowdIndex);
        // Set during the pass, so agents visited later already see this one as arrived and can
        // queue behind it in the same step.
        a.arrived_ = true;
        a.remaining_ = mine;
        crowd->resetMoveTarget(a.crowdIndex);
        std::fill(ag->vel, ag->vel + 3, 0.0f);
        a.velocity_ = glm::vec3(0);
    });
}

}  // namespace engine
