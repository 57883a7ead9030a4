// One physics step of a busy scene: 200 dynamic bodies tumbling in a walled pit, 100 ray queries
// and 20 agents walking between the corners of a floor, or the pit alone (the physics layer).
// Reports time per step and heap allocations per step, and the ray queries alone.
//
// The same scene also runs on plain Bullet and DetourCrowd (PlainStep, PlainRays, run first), so
// each engine figure carries its ratio to the libraries' own cost, and the engine's bodies are
// checked to end where the plain world's do, bit for bit.

#include "bench/support/AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavWalkable.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <glm/geometric.hpp>

#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <tuple>
#include <utility>

using namespace engine;

namespace {

// ---- the scene, as both worlds build it ----

struct Block {
    // The position is the block's centre and the size its full edge lengths. Both worlds halve the
    // size where half extents are needed, so the 40 by 1 by 40 floor centred at y -0.5 has its top
    // face at y 0.
    glm::vec3 at, size;
    bool walkable;
};

/// Floor for the agents, and a walled pit beside it for the bodies.
constexpr Block kScenery[] = {
    {{0, -0.5f, 0}, {40, 1, 40}, true},  {{60, -0.5f, 0}, {12, 1, 12}, false}, {{54, 2, 0}, {1, 5, 12}, false},
    {{66, 2, 0}, {1, 5, 12}, false},     {{60, 2, -6}, {12, 5, 1}, false},     {{60, 2, 6}, {12, 5, 1}, false},
};
constexpr int kBodies = 200;
constexpr int kAgents = 20;
constexpr int kWarmUpSteps = 150;  // the bodies land; the paths are planned
constexpr float kStep = 0.02f;
constexpr float kSphereRadius = 0.4f;
constexpr float kBoxSize = 0.7f;

// Two layers of a 10 by 10 grid, one unit apart, inside the pit's walls. Body 0 starts at (55.5,
// 1, -4.5) and body 199 at (64.5, 2.5, 4.5), while the inner wall faces lie at x 54.5 and 65.5 and
// at z -5.5 and 5.5.
glm::vec3 BodyStart(int i) { return {55.5f + float(i % 10), 1 + float(i / 100) * 1.5f, -4.5f + float((i / 10) % 10)}; }
bool IsSphere(int i) { return i % 2 != 0; }
glm::vec3 AgentStart(int i) { return {-15 + float(i % 5) * 2, 0, -15 + float(i) * 1.5f}; }  // a lane each
/// With the pile kept awake, a quarter of the bodies is kicked every half second.
bool KicksAt(int frame) { return frame % 25 == 0; }
// Multiples of four are even, so the 50 bodies kicked are all boxes.
constexpr int kKickStride = 4;
// Two random draws per kick. Both scenes seed with 1 and kick in the same body order, so an extra
// draw made in only one of them would shift its later kicks and part the two worlds.
glm::vec3 Kick() { return {Random::Range(-2.0f, 2.0f), 4, Random::Range(-2.0f, 2.0f)}; }
/// Shots across the pit and the floor; odd ones nearest-hit, even ones every hit.
void Shot(int r, glm::vec3& from, glm::vec3& dir) {
    // Shots start at x 50 to 68, outside the near wall, and lean by -0.1, 0 or 0.1 in x. The
    // direction is not unit length, so a caller that needs an end point must normalize it before
    // scaling by the shot length.
    from = glm::vec3(50 + float(r % 10) * 2, 1, -8);
    dir = glm::vec3(0.1f * float(r % 3 - 1), 0, 1);
}
constexpr int kShots = 100;
constexpr float kShotLength = 30;

/// What a plain run leaves for the engine run of the same arguments.
struct PlainRun {
    double secondsPerStep = 0;
    // Warm-up steps are included, since the final positions depend on them too.
    long long steps = 0;
    std::vector<glm::vec3> positions;
};
/// By (awake, rays, crowd).
std::map<std::tuple<int64_t, int64_t, int64_t>, PlainRun> plainSteps;
// Seconds per batch of kShots rays, keyed by the awake argument.
std::map<int64_t, double> plainRays;

/// The thread's CPU time: the ratios set two runs against each other, and a machine shared with
/// other work would otherwise put its waits into whichever run it preempts.
double ThreadSeconds() {
    // This clock counts the calling thread alone, so work handed to other threads would not show
    // in the figures.
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}
// Takes an earlier reading of ThreadSeconds, not a duration.
double Seconds(double since) { return ThreadSeconds() - since; }

// ---- the engine scene ----

GameObject* Static(const Block& block, bool walkable) {
    GameObject* o = GameObject::Create("scenery");
    o->transform.SetPosition(block.at);
    auto* box = o->AddComponent<BoxCollider>();
    box->size = block.size;
    // The size was changed after the collider was added, so the collider is refreshed to take it
    // up. PlainScene mirrors this by adding a unit box, removing it and adding the sized one.
    box->Refresh();
    if (walkable && block.walkable) o->AddComponent<NavWalkable>();
    return o;
}

// The constructor fills the scene and Step then drives it: new destinations, kicks, one engine
// step, then rays. PlainScene repeats this order, and a change to one must be made in the other or
// the final positions stop matching. The pointers are not owned here.
struct Scene {
    std::vector<Rigidbody*> bodies;
    std::vector<NavAgent*> agents;
    // One buffer shared by the every-hit queries. It is reserved during construction, before the
    // benchmarks start counting allocations.
    std::vector<RaycastHit> hits;
    int agentLegs = 0;

    /// `crowd`: the floor is walkable and the agents walk it; without, the scene is physics alone.
    Scene(bool keepAwake, bool crowd) : keepAwake(keepAwake) {
        Random::Seed(1);
        // The fixed step equals the time passed to Engine::Step, to pair each call with the single
        // step of the same length that PlainScene takes.
        Time::SetFixedDeltaTime(kStep);
        for (const Block& block : kScenery) Static(block, crowd);
        for (int i = 0; i < kBodies; ++i) {
            GameObject* o = GameObject::Create("body");
            o->transform.SetPosition(BodyStart(i));
            if (IsSphere(i)) {
                o->AddComponent<SphereCollider>()->radius = kSphereRadius;
            } else {
                auto* box = o->AddComponent<BoxCollider>();
                box->size = glm::vec3(kBoxSize);
            }
            // Collider first, then refresh, then rigidbody: PlainScene's three Add calls per body
            // follow this sequence.
            o->GetComponent<Collider>()->Refresh();
            auto* rb = o->AddComponent<Rigidbody>();
            bodies.push_back(rb);
        }
        for (int i = 0; i < (crowd ? kAgents : 0); ++i) {
            GameObject* o = GameObject::Create("agent");
            o->transform.SetPosition(AgentStart(i));
            agents.push_back(o->AddComponent<NavAgent>());
        }
        hits.reserve(64);
    }

    bool keepAwake = false;
    bool rays = true;

    void Step(Engine& engine, int frame) {
        for (NavAgent* a : agents)
            if (!a->HasDestination() || a->HasArrived()) {
                // The counter is shared by the agents, so a side depends on the order in which
                // they ask, not on who asks. On the first frame agent 0 gets -15 and agent 1 gets
                // 15; z is kept, so each stays in its lane.
                float side = (agentLegs++ % 2) ? 15.0f : -15.0f;
                a->SetDestination({side, 0, a->transform().Position().z});
            }
        // Kicks come before the step, so the new velocities act in this frame. Frame 0 kicks as
        // well.
        if (keepAwake && KicksAt(frame))
            for (size_t i = 0; i < bodies.size(); i += kKickStride) bodies[i]->AddForce(Kick(), ForceMode::VelocityChange);
        engine.Step(kStep);
        // Rays run after the step and so see the poses it has just produced.
        if (rays) Rays();
    }

    void Rays() {
        for (int r = 0; r < kShots; ++r) {
            glm::vec3 from, dir;
            Shot(r, from, dir);
            if (r % 2) {
                RaycastHit hit;
                benchmark::DoNotOptimize(Physics::Raycast(from, dir, hit, kShotLength));
            } else {
                benchmark::DoNotOptimize(Physics::RaycastAll(from, dir, hits, kShotLength));
            }
        }
    }
};

// ---- the plain scene: Bullet and DetourCrowd as a program without the engine would use them ----

btVector3 Bt(const glm::vec3& v) { return {v.x, v.y, v.z}; }

// The reference world, which must match Scene in seed, creation order, body settings and order of
// work within a step, because PhysicsStep compares positions bit for bit. It owns its shapes,
// bodies and navigation objects until it is destroyed.
class PlainScene {
public:
    PlainScene(bool keepAwake, bool crowd) : keepAwake_(keepAwake) {
        Random::Seed(1);
        world_.setGravity(btVector3(0, -9.81f, 0));
        // Volumes are made, resized and given their bodies in the engine's order, so both worlds
        // hold the same broadphase proxies and pairs and step alike.
        for (const Block& block : kScenery) {
            // Bullet takes half extents, so 0.5 makes a unit cube, and the block's size is halved
            // below.
            btRigidBody* first = Add(std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f)), block.at, false);
            Remove(first);
            Add(std::make_unique<btBoxShape>(Bt(block.size * 0.5f)), block.at, false);
        }
        for (int i = 0; i < kBodies; ++i) {
            // Add takes ownership of its shape, so the static volume and the dynamic body each
            // need a fresh one.
            auto shape = [&]() -> std::unique_ptr<btCollisionShape> {
                if (IsSphere(i)) return std::make_unique<btSphereShape>(kSphereRadius);
                return std::make_unique<btBoxShape>(Bt(glm::vec3(kBoxSize) * 0.5f));
            };
            // Each body goes through three stages: a static volume of default size, one of the
            // final size, then the dynamic body. Removed ones stay in objects_, which ends with 6
            // * 2 + 200 * 3 = 612 entries, of which 206 are in the world.
            Remove(Add(IsSphere(i) ? std::unique_ptr<btCollisionShape>(std::make_unique<btSphereShape>(0.5f))
                                   : std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f)),
                       BodyStart(i), false));
            Remove(Add(shape(), BodyStart(i), false));
            bodies_.push_back(Add(shape(), BodyStart(i), true));
        }
        if (crowd) BuildNavigation();
    }

    ~PlainScene() {
        // Bodies must leave the world first, because objects_ is destroyed before world_, whose
        // destructor still visits the objects it holds. The replaced volumes are already out and
        // are skipped.
        for (auto& o : objects_)
            if (o->isInWorld()) world_.removeRigidBody(o.get());
        // The crowd and the query refer to the mesh, so they are freed before it. The pointers are
        // null when no navigation was built, which these functions accept.
        dtFreeCrowd(crowd_);
        dtFreeNavMeshQuery(query_);
        dtFreeNavMesh(mesh_);
    }

    // A copy would free the navigation objects twice, and its world would point at the other
    // scene's dispatcher and solver.
    PlainScene(const PlainScene&) = delete;
    PlainScene& operator=(const PlainScene&) = delete;

    bool rays = true;
    int agentLegs = 0;

    void Step(int frame) {
        // A walker needs a target before its first leg and after each arrival. The counter
        // advances even when Head finds no target, and the walker then asks again next step.
        for (Walker& w : walkers_)
            if (!w.heading || w.arrived) Head(w, (agentLegs++ % 2) ? 15.0f : -15.0f);
        if (keepAwake_ && KicksAt(frame))
            for (size_t i = 0; i < bodies_.size(); i += kKickStride) {
                btRigidBody* b = bodies_[i];
                // Setting a velocity does not wake a sleeping Bullet body, so it is activated
                // first; otherwise a settled pile would ignore the kick.
                b->activate(true);
                b->setLinearVelocity(b->getLinearVelocity() + Bt(Kick()));
            }
        // With zero substeps Bullet takes exactly one step of the given length and keeps no
        // leftover time, so every call advances the bodies by 0.02 s.
        world_.stepSimulation(kStep, 0, kStep);
        if (crowd_) {
            crowd_->update(kStep, nullptr);
            for (Walker& w : walkers_) {
                dtCrowdAgent* ag = crowd_->getEditableAgent(w.index);
                // Within 0.1 of the target the leg is over. Clearing the move target leaves the
                // current velocity in place, so that is zeroed too; the next Step hands out a new
                // leg.
                if (!w.arrived && glm::distance(glm::vec3(ag->npos[0], ag->npos[1], ag->npos[2]), w.target) <= 0.1f) {
                    w.arrived = true;
                    crowd_->resetMoveTarget(w.index);
                    std::fill(ag->vel, ag->vel + 3, 0.0f);
                }
            }
        }
        if (rays) Rays();
    }

    void Rays() {
        for (int r = 0; r < kShots; ++r) {
            glm::vec3 from, dir;
            Shot(r, from, dir);
            // Bullet wants two end points. Normalizing makes each ray 30 long; a leaning direction
            // such as (0.1, 0, 1) would otherwise give about 30.15.
            const btVector3 a = Bt(from), b = Bt(from + glm::normalize(dir) * kShotLength);
            if (r % 2) {
                btCollisionWorld::ClosestRayResultCallback hit(a, b);
                world_.rayTest(a, b, hit);
                benchmark::DoNotOptimize(hit.hasHit());
            } else {
                btCollisionWorld::AllHitsRayResultCallback hits(a, b);
                world_.rayTest(a, b, hits);
                benchmark::DoNotOptimize(hits.m_collisionObjects.size());
            }
        }
    }

    std::vector<glm::vec3> Positions() const {
        std::vector<glm::vec3> out;
        for (const btRigidBody* b : bodies_) {
            // Read straight from the body's world transform, without smoothing, in the order the
            // bodies were created. PhysicsStep relies on both.
            const btVector3& p = b->getWorldTransform().getOrigin();
            out.emplace_back(p.x(), p.y(), p.z());
        }
        return out;
    }

    int Awake() const {
        int awake = 0;
        // Bodies that only want to sleep still count as awake.
        for (const btRigidBody* b : bodies_) awake += b->getActivationState() == ISLAND_SLEEPING ? 0 : 1;
        return awake;
    }

private:
    struct Walker {
        // Stays negative when the crowd has no slot for the agent; Head then leaves the walker
        // alone.
        int index = -1;
        glm::vec3 target{0};
        // heading turns true at the first accepted target and stays so; arrived flips back to
        // false with each new one.
        bool heading = false, arrived = false;
    };

    // Builds a body, puts it in the world and takes over its shape. The returned pointer stays
    // valid while the scene lives, since growing objects_ moves the owning pointers and not the
    // bodies.
    btRigidBody* Add(std::unique_ptr<btCollisionShape> shape, const glm::vec3& at, bool dynamic) {
        // Zero mass is what makes a Bullet body static.
        const btScalar mass = dynamic ? 1 : 0;
        btVector3 inertia(0, 0, 0);
        if (dynamic) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), inertia);
        info.m_friction = 0.6f;
        info.m_restitution = 0;
        auto body = std::make_unique<btRigidBody>(info);
        // There is no motion state to supply a pose, so both transforms are set by hand. This must
        // precede addRigidBody, which computes the broadphase box from the pose.
        const btTransform placement(btQuaternion(0, 0, 0, 1), Bt(at));
        body->setWorldTransform(placement);
        body->setInterpolationWorldTransform(placement);
        if (dynamic) {
            // Swept like the engine's bodies, so fast ones do not pass the walls.
            btVector3 lo, hi;
            shape->getAabb(btTransform::getIdentity(), lo, hi);
            const btVector3 extent = (hi - lo) * 0.5f;
            // The smallest half extent sets the sweep: 0.35 for a box, giving a swept radius of
            // 0.28, and 0.4 for a sphere, giving 0.32. A box is therefore swept once it moves more
            // than 0.35 in a step, about 17.5 units per second.
            const float smallest = std::max(0.01f, std::min({extent.x(), extent.y(), extent.z()}));
            body->setCcdMotionThreshold(smallest);
            body->setCcdSweptSphereRadius(smallest * 0.8f);
            body->setDamping(0, 0.05f);
        }
        world_.addRigidBody(body.get());
        if (!dynamic) body->setActivationState(ISLAND_SLEEPING);
        shapes_.push_back(std::move(shape));
        objects_.push_back(std::move(body));
        return objects_.back().get();
    }

    void Remove(btRigidBody* body) { world_.removeRigidBody(body); }

    /// The floor's box as triangles, each wound counter-clockwise seen from above.
    void BuildNavigation() {
        // The only block marked walkable; reordering kScenery would break this.
        const Block& floor = kScenery[0];
        std::vector<float> vertices;
        for (int i = 0; i < 8; ++i) {
            // The bits of the index choose the side on x, y and z. Corner 6 has bits 1 and 2 set
            // and lies at (-20, 0, 20).
            const glm::vec3 corner = floor.at + floor.size * 0.5f * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
            vertices.insert(vertices.end(), {corner.x, corner.y, corner.z});
        }
        // Corners run around each face, so a fan from the first one splits it into two triangles.
        const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
        std::vector<int> triangles;
        for (const auto& f : faces)
            for (int t = 0; t < 2; ++t) {
                int a = f[0], b = f[1 + t], c = f[2 + t];
                const float* va = &vertices[size_t(a) * 3];
                const float* vb = &vertices[size_t(b) * 3];
                const float* vc = &vertices[size_t(c) * 3];
                // This is the y part of the triangle's normal; if negative, two corners are
                // swapped to make it point up. Triangle 2, 3, 7 on the top gives -1600 and becomes
                // 2, 7, 3. Upright faces give zero and are left alone.
                if ((vb[2] - va[2]) * (vc[0] - va[0]) - (vb[0] - va[0]) * (vc[2] - va[2]) < 0) std::swap(b, c);
                triangles.insert(triangles.end(), {a, b, c});
            }
        const int nverts = 8, ntris = int(triangles.size() / 3);

        rcConfig cfg{};
        cfg.cs = 0.2f;
        cfg.ch = 0.1f;
        cfg.walkableSlopeAngle = 45;
        // Recast counts these limits in cells: height 2 / 0.1 = 20, climb 0.5 / 0.1 = 5, radius
        // 0.4 / 0.2 = 2. Height and radius round up and climb rounds down, so rounding never
        // admits a place the agent does not fit.
        cfg.walkableHeight = int(std::ceil(2.0f / cfg.ch));
        cfg.walkableClimb = int(std::floor(0.5f / cfg.ch));
        cfg.walkableRadius = int(std::ceil(0.4f / cfg.cs));
        cfg.maxEdgeLen = int(12 / cfg.cs);
        cfg.maxSimplificationError = 1.3f;
        cfg.minRegionArea = 8 * 8;
        cfg.mergeRegionArea = 20 * 20;
        cfg.maxVertsPerPoly = 6;
        cfg.detailSampleDist = cfg.cs * 6;
        cfg.detailSampleMaxError = cfg.ch;
        rcCalcBounds(vertices.data(), nverts, cfg.bmin, cfg.bmax);
        rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
        // Zero means not walkable; the marking below sets only triangles within the slope limit,
        // which leaves out the upright faces.
        std::vector<unsigned char> areas(size_t(ntris), 0);
        rcContext ctx(false);
        rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, vertices.data(), nverts, triangles.data(), ntris, areas.data());
        rcHeightfield* solid = rcAllocHeightfield();
        rcCompactHeightfield* chf = rcAllocCompactHeightfield();
        rcContourSet* cset = rcAllocContourSet();
        rcPolyMesh* pmesh = rcAllocPolyMesh();
        rcPolyMeshDetail* dmesh = rcAllocPolyMeshDetail();
        // Each stage needs the one before, and the chained conditions stop at the first failure
        // while the frees below still run.
        bool ok = rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch) &&
                  rcRasterizeTriangles(&ctx, vertices.data(), nverts, triangles.data(), areas.data(), ntris, *solid,
                                       cfg.walkableClimb);
        if (ok) {
            rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
            rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
            // The floor's underside was also turned upwards. It has about 1 unit of room below the
            // top face, less than the 2 required, so this filter drops it.
            rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
        }
        ok = ok && rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf) &&
             rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) && rcBuildDistanceField(&ctx, *chf) &&
             rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea) &&
             rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset) &&
             rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh) &&
             rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh);
        unsigned char* data = nullptr;
        int dataSize = 0;
        if (ok) {
            // Queries and agents see only polygons whose flags match their filter, and this bit is
            // the one filter_ includes below.
            for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? 1 : 0;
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
            // Detour takes these in world units, unlike the cell counts in cfg.
            params.walkableHeight = 2;
            params.walkableRadius = 0.4f;
            params.walkableClimb = 0.5f;
            rcVcopy(params.bmin, pmesh->bmin);
            rcVcopy(params.bmax, pmesh->bmax);
            params.cs = cfg.cs;
            params.ch = cfg.ch;
            params.buildBvTree = true;
            ok = dtCreateNavMeshData(&params, &data, &dataSize);
        }
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
        // Without a mesh crowd_ stays null and walkers_ empty, so Step runs the bodies alone.
        if (!ok) return;
        mesh_ = dtAllocNavMesh();
        query_ = dtAllocNavMeshQuery();
        crowd_ = dtAllocCrowd();
        // The mesh comes first because the query and the crowd are set up on it. The flag hands
        // the tile data to the mesh, which frees it. The crowd allows 128 agents of radius up to
        // 2, enough for the 20 of radius 0.5.
        if (dtStatusFailed(mesh_->init(data, dataSize, DT_TILE_FREE_DATA)) || dtStatusFailed(query_->init(mesh_, 2048)) ||
            !crowd_->init(128, 2, mesh_)) {
            dtFreeCrowd(crowd_);
            crowd_ = nullptr;
            return;
        }
        filter_.setIncludeFlags(1);
        filter_.setExcludeFlags(0);
        dtCrowdAgentParams p{};
        p.radius = 0.5f;
        p.height = 2;
        p.maxAcceleration = 8;
        p.maxSpeed = 3.5f;
        // The ranges scale with the radius: 0.5 * 12 = 6 for neighbours and 0.5 * 30 = 15 for path
        // shortcuts.
        p.collisionQueryRange = p.radius * 12;
        p.pathOptimizationRange = p.radius * 30;
        p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                        DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
        p.obstacleAvoidanceType = 3;
        p.separationWeight = 2;
        for (int i = 0; i < kAgents; ++i) {
            const glm::vec3 at = AgentStart(i);
            Walker w;
            w.index = crowd_->addAgent(&at.x, &p);
            walkers_.push_back(w);
        }
    }

    void Head(Walker& w, float side) {
        if (!crowd_ || w.index < 0) return;
        const float* at = crowd_->getAgent(w.index)->npos;
        const float target[3] = {side, 0, at[2]};
        const float extents[3] = {4, 4, 4};
        dtPolyRef ref = 0;
        float nearest[3];
        // Success with a zero reference means no polygon lay in the search box. Returning leaves
        // the walker's flags as they were, so Step tries again.
        if (dtStatusFailed(query_->findNearestPoly(target, extents, &filter_, &ref, nearest)) || !ref) return;
        // The snapped point is stored, not the requested one, so arrival is measured against a
        // place on the mesh.
        w.target = glm::vec3(nearest[0], nearest[1], nearest[2]);
        w.heading = true;
        w.arrived = false;
        crowd_->requestMoveTarget(w.index, ref, nearest);
    }

    bool keepAwake_ = false;
    // Declaration order matters from here on: each part is built from those above it, and
    // destruction runs in reverse.
    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_{&configuration_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &configuration_};
    // Bodies keep raw pointers to their shapes, so the shapes are declared first and outlive them.
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btRigidBody>> objects_;
    std::vector<btRigidBody*> bodies_;
    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    dtCrowd* crowd_ = nullptr;
    dtQueryFilter filter_;
    std::vector<Walker> walkers_;
};

// ---- benchmarks ----

void PlainStep(benchmark::State& state) {
    PlainScene scene(state.range(0) != 0, state.range(2) != 0);
    scene.rays = state.range(1) != 0;
    int frame = 0;
    // The frame count carries on into the timed loop, so the kicks keep their rhythm.
    for (int i = 0; i < kWarmUpSteps; ++i) scene.Step(frame++);
    const double start = ThreadSeconds();
    for (auto _ : state) scene.Step(frame++);
    // A later run with the same arguments overwrites this entry.
    PlainRun& run = plainSteps[{state.range(0), state.range(1), state.range(2)}];
    run.secondsPerStep = Seconds(start) / double(state.iterations());
    run.steps = frame;
    run.positions = scene.Positions();
    state.counters["awake_bodies"] = scene.Awake();
    state.counters["agent_legs"] = scene.agentLegs;
}

void PhysicsStep(benchmark::State& state) {
    // Declared before the scene, so it exists when the scene creates its objects and outlives it.
    Engine engine;
    Scene scene(state.range(0) != 0, state.range(2) != 0);
    scene.rays = state.range(1) != 0;
    int frame = 0;
    for (int i = 0; i < kWarmUpSteps; ++i) scene.Step(engine, frame++);
    // Counting starts after the warm-up, which leaves out the allocations made while building and
    // settling the scene.
    long long before = bench::allocations.load();
    const double start = ThreadSeconds();
    for (auto _ : state) scene.Step(engine, frame++);
    const double perStep = Seconds(start) / double(state.iterations());
    long long allocs = bench::allocations.load() - before;
    int awake = 0;
    for (Rigidbody* rb : scene.bodies) awake += rb->IsSleeping() ? 0 : 1;
    state.counters["allocs_per_step"] = double(allocs) / double(state.iterations());
    state.counters["awake_bodies"] = awake;
    state.counters["agent_legs"] = scene.agentLegs;

    auto plain = plainSteps.find({state.range(0), state.range(1), state.range(2)});
    // Positions can be compared only after equally many steps, here 150 + 2000 = 2150 on both
    // sides. When only this benchmark is selected there is no entry, and the ratio is left out.
    if (plain == plainSteps.end() || plain->second.steps != frame) return;  // no plain run to set it against
    state.counters["ratio"] = perStep / plain->second.secondsPerStep;
    int differ = 0;
    for (size_t i = 0; i < scene.bodies.size(); ++i) {
        const glm::vec3 p = scene.bodies[i]->transform().Position();
        // Compares bytes, not values, so even 0 and -0 count as different. Index i is the same
        // body in both worlds.
        differ += std::memcmp(&p, &plain->second.positions[i], sizeof p) != 0;
    }
    state.counters["bodies_off_plain"] = differ;
    if (differ) state.SkipWithError("the engine's bodies did not end where plain Bullet's did");
}

void PlainRays(benchmark::State& state) {
    PlainScene scene(state.range(0) != 0, true);
    // Rays are off in the warm-up and nothing steps in the timed loop, so each batch meets the
    // same frozen world.
    scene.rays = false;
    int frame = 0;
    for (int i = 0; i < kWarmUpSteps; ++i) scene.Step(frame++);
    const double start = ThreadSeconds();
    for (auto _ : state) scene.Rays();
    plainRays[state.range(0)] = Seconds(start) / double(state.iterations());
    // An inverted rate: measured time divided by rays cast. For example, 1000 batches are 100,000
    // rays, and 0.2 s for them gives 0.000002 s per ray.
    state.counters["us_per_ray"] = benchmark::Counter(double(state.iterations()) * kShots, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

/// The ray queries alone, between steps, over the settled or the tumbling pile.
void RayQueries(benchmark::State& state) {
    Engine engine;
    Scene scene(state.range(0) != 0, true);
    scene.rays = false;
    int frame = 0;
    for (int i = 0; i < kWarmUpSteps; ++i) scene.Step(engine, frame++);
    long long before = bench::allocations.load();
    const double start = ThreadSeconds();
    for (auto _ : state) scene.Rays();
    const double perBatch = Seconds(start) / double(state.iterations());
    // One iteration casts kShots rays, so this is already a figure per 100.
    state.counters["allocs_per_100_rays"] = double(bench::allocations.load() - before) / double(state.iterations());
    state.counters["us_per_ray"] = benchmark::Counter(double(state.iterations()) * kShots, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // The ratio appears only if PlainRays has run with the same awake argument.
    if (auto plain = plainRays.find(state.range(0)); plain != plainRays.end()) state.counters["ratio"] = perBatch / plain->second;
}

}  // namespace

// First argument 1: the pile is kicked and never settles. Second argument 0: the step without the
// ray queries. Third argument 0: no floor to walk and no agents, the physics layer alone. The plain
// runs come first: an engine run reports its ratio to the plain run of the same arguments.
void StepArguments(benchmark::internal::Benchmark* b) {
    // The names follow the order of Args below, which is also the order of state.range(0) to
    // state.range(2).
    b->ArgNames({"awake", "rays", "crowd"});
    for (int crowd : {1, 0})
        for (int rays : {1, 0}) {
            // Six combinations remain: the full scene, the scene without rays and the pit alone,
            // each settled and kept awake.
            if (!crowd && rays) continue;
            for (int awake : {0, 1}) b->Args({awake, rays, crowd});
        }
}

// The iteration count is fixed, and equal in both lines, because PhysicsStep compares positions
// only when the step totals agree.
BENCHMARK(PlainStep)->Apply(StepArguments)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(PhysicsStep)->Apply(StepArguments)->Unit(benchmark::kMicrosecond)->Iterations(2000);

// No fixed count is needed here, since the ratio compares time per batch and the world stands
// still while it is measured.
BENCHMARK(PlainRays)->ArgNames({"awake"})->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(RayQueries)->ArgNames({"awake"})->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
