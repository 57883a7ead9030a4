// One physics step of a busy scene: 200 dynamic bodies tumbling in a walled pit, 100 ray queries
// and 20 agents walking between the corners of a floor. Reports time per step and heap
// allocations per step, and the ray queries alone.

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

#include <glm/geometric.hpp>

using namespace engine;

namespace {

GameObject* Static(const char* name, glm::vec3 at, glm::vec3 size, bool walkable) {
    GameObject* o = GameObject::Create(name);
    o->transform.SetPosition(at);
    auto* box = o->AddComponent<BoxCollider>();
    box->size = size;
    box->Refresh();
    if (walkable) o->AddComponent<NavWalkable>();
    return o;
}

struct Scene {
    std::vector<Rigidbody*> bodies;
    std::vector<NavAgent*> agents;
    std::vector<RaycastHit> hits;
    int agentLegs = 0;

    explicit Scene(bool keepAwake) {
        Random::Seed(1);
        Time::SetFixedDeltaTime(0.02f);
        // Floor for the agents, and a walled pit beside it for the bodies.
        Static("floor", {0, -0.5f, 0}, {40, 1, 40}, true);
        Static("pitFloor", {60, -0.5f, 0}, {12, 1, 12}, false);
        Static("wallA", {54, 2, 0}, {1, 5, 12}, false);
        Static("wallB", {66, 2, 0}, {1, 5, 12}, false);
        Static("wallC", {60, 2, -6}, {12, 5, 1}, false);
        Static("wallD", {60, 2, 6}, {12, 5, 1}, false);
        for (int i = 0; i < 200; ++i) {
            GameObject* o = GameObject::Create("body");
            o->transform.SetPosition({55.5f + float(i % 10), 1 + float(i / 100) * 1.5f, -4.5f + float((i / 10) % 10)});
            if (i % 2) {
                o->AddComponent<SphereCollider>()->radius = 0.4f;
            } else {
                auto* box = o->AddComponent<BoxCollider>();
                box->size = glm::vec3(0.7f);
            }
            o->GetComponent<Collider>()->Refresh();
            auto* rb = o->AddComponent<Rigidbody>();
            bodies.push_back(rb);
        }
        for (int i = 0; i < 20; ++i) {
            GameObject* o = GameObject::Create("agent");
            o->transform.SetPosition({-15 + float(i % 5) * 2, 0, -15 + float(i) * 1.5f});  // a lane each
            agents.push_back(o->AddComponent<NavAgent>());
        }
        hits.reserve(64);
        this->keepAwake = keepAwake;
    }

    bool keepAwake = false;

    bool rays = true;

    void Step(Engine& engine, int frame) {
        for (NavAgent* a : agents)
            if (!a->HasDestination() || a->HasArrived()) {
                float side = (agentLegs++ % 2) ? 15.0f : -15.0f;
                a->SetDestination({side, 0, a->transform().Position().z});
            }
        if (keepAwake && frame % 25 == 0)
            for (size_t i = 0; i < bodies.size(); i += 4)
                bodies[i]->AddForce({Random::Range(-2.0f, 2.0f), 4, Random::Range(-2.0f, 2.0f)}, ForceMode::VelocityChange);
        engine.Step(0.02f);
        if (rays) Rays();
    }

    /// 100 queries: shots across the pit and the floor, half nearest-hit, half every hit.
    void Rays() {
        for (int r = 0; r < 100; ++r) {
            glm::vec3 from(50 + float(r % 10) * 2, 1, -8);
            glm::vec3 dir(0.1f * float(r % 3 - 1), 0, 1);
            if (r % 2) {
                RaycastHit hit;
                benchmark::DoNotOptimize(Physics::Raycast(from, dir, hit, 30));
            } else {
                benchmark::DoNotOptimize(Physics::RaycastAll(from, dir, hits, 30));
            }
        }
    }
};

void PhysicsStep(benchmark::State& state) {
    Engine engine;
    Scene scene(state.range(0) != 0);
    scene.rays = state.range(1) != 0;
    int frame = 0;
    for (int i = 0; i < 150; ++i) scene.Step(engine, frame++);  // the bodies land; the paths are planned
    long long before = bench::allocations.load();
    for (auto _ : state) scene.Step(engine, frame++);
    long long allocs = bench::allocations.load() - before;
    int awake = 0;
    for (Rigidbody* rb : scene.bodies) awake += rb->IsSleeping() ? 0 : 1;
    state.counters["allocs_per_step"] = double(allocs) / double(state.iterations());
    state.counters["awake_bodies"] = awake;
    state.counters["agent_legs"] = scene.agentLegs;
}

/// The 100 ray queries alone, between steps, over the settled or the tumbling pile.
void RayQueries(benchmark::State& state) {
    Engine engine;
    Scene scene(state.range(0) != 0);
    scene.rays = false;
    int frame = 0;
    for (int i = 0; i < 150; ++i) scene.Step(engine, frame++);
    long long before = bench::allocations.load();
    for (auto _ : state) scene.Rays();
    state.counters["allocs_per_100_rays"] = double(bench::allocations.load() - before) / double(state.iterations());
    state.counters["us_per_ray"] = benchmark::Counter(double(state.iterations()) * 100, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

// First argument 1: a quarter of the bodies is kicked every half second, so the pile never
// settles. Second argument 0: the step without the 100 ray queries.
BENCHMARK(PhysicsStep)
    ->ArgNames({"awake", "rays"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(2000);

BENCHMARK(RayQueries)->ArgNames({"awake"})->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
