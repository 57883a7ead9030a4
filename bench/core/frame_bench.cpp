// One frame of a busy scene: 10,000 active objects with a per-frame component, 1,000 live tweens
// and 500 waiting routines. Reports time per frame and heap allocations per frame.

#include "bench/support/AllocationCounter.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

class Ticker : public Component {
public:
    float travelled = 0;
    void Update() override {
        travelled += Time::DeltaTime();
        // One subtraction is enough, since a step is far below 1: 0.99 + 0.0167 wraps to about
        // 0.007.
        if (travelled > 1) travelled -= 1;
    }
};

class Waiter : public Component {
public:
    int wakes = 0;
    // Never finishes, so the number of routines stays constant while frames are measured. The
    // coroutine uses its component after each wait, so the component must outlive it.
    Routine Wait(float seconds) {
        while (true) {
            co_await WaitForSeconds{seconds};
            ++wakes;
        }
    }
};

void BusyFrame(benchmark::State& state) {
    Engine engine;
    std::vector<GameObject*> objects;
    for (int i = 0; i < 10000; ++i) {
        GameObject* o = GameObject::Create("o");
        o->AddComponent<Ticker>();
        objects.push_back(o);
    }
    // Durations run from 1 to 1.999 s, so the turning points spread out instead of falling on one
    // frame, and the endless loops keep the tween count steady.
    for (int i = 0; i < 1000; ++i)
        Tween::Move(objects[size_t(i)]->transform, {float(i), 1, 0}, 1.0f + 0.001f * float(i))
            .SetLoops(-1, Tween::LoopType::Yoyo);
    // Waits run from 0.05 to 0.54 s, ten routines to each length, so wakes are spread too. These
    // objects also carry a ticker and a tween.
    for (int i = 0; i < 500; ++i) {
        auto* w = objects[size_t(i)]->AddComponent<Waiter>();
        w->StartRoutine(w->Wait(0.05f + 0.01f * float(i % 50)));
    }
    for (int i = 0; i < 120; ++i) engine.Step(1.0f / 60.0f);  // reach steady state

    long long before = bench::allocations.load();
    for (auto _ : state) engine.Step(1.0f / 60.0f);
    long long allocs = bench::allocations.load() - before;
    state.counters["allocs_per_frame"] = double(allocs) / double(state.iterations());
    state.counters["objects"] = double(engine.UpdateCount());
    state.counters["tweens"] = Tween::ActiveCount();
    state.counters["routines"] = double(engine.Routines().Count());
}
BENCHMARK(BusyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
