// Frame cost and heap allocations of animated characters and of the camera rig.

// GCC cannot see that the counting allocator's new and delete pair up.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include "bench/support/AllocationCounter.h"
#include "engine/anim/Animator.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/ImpulseSource.h"
#include "engine/camera/ThirdPersonFollow.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "game/enemies/CharacterAni.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using engine::GameObject;
using game::CharacterAni;
using W = CharacterAni::WeaponType;

/// Fires volleys the way a shooting enemy does: start on a timer, end on "EndShoot".
class Shooter : public engine::Component {
public:
    // Must be set before the object becomes active, as both methods use it unchecked.
    CharacterAni* ani = nullptr;
    float wait = 0;
    long shots = 0;
    void Update() override {
        // Counts game time in the same fixed step the benchmark uses, so a wait of 0 fires on the
        // first update and later volleys follow about 90 frames apart.
        if ((wait -= 1.0f / 60) < 0) {
            ani->ShootWeapon(W::HandGun);
            wait = 1.5f;
        }
    }
    // The timer only starts a volley; its end comes from the animation's own event, so the idle
    // call follows the clip's timing and not a second timer.
    void AnimationEvent(const std::string& name) override {
        if (name == "Shoot") ++shots;
        if (name == "EndShoot") ani->ShootIdle(W::HandGun);
    }
};

void BM_AnimatedCharacters(benchmark::State& state) {
    engine::Engine engine;
    engine::Application::SetContentFolder(std::string(FL_SOURCE_DIR) + "/content");
    std::vector<Shooter*> shooters;
    for (int i = 0; i < state.range(0); ++i) {
        GameObject* o = GameObject::Create("Enemy");
        // Kept inactive while its components are added and wired, so nothing updates with a null
        // `ani` or no controller.
        o->SetActive(false);
        o->AddComponent<engine::Animator>()->controller = CharacterAni::kController;
        auto* ani = o->AddComponent<CharacterAni>();
        auto* s = o->AddComponent<Shooter>();
        s->ani = ani;
        // Spreads the first volleys over 0 to 0.95 s in 20 steps, character 20 starting together
        // with character 0. Without it all of them would fire on the same frame.
        s->wait = 0.05f * float(i % 20);
        o->SetActive(true);
        shooters.push_back(s);
    }
    // 240 frames are 4 s, long enough for at least two volleys from the latest starter, at about
    // 0.95 s and 2.45 s.
    for (int i = 0; i < 240; ++i) engine.Step(1.0f / 60);  // past loading and first-use growth
    const long long before = bench::allocations.load();
    long frames = 0;
    for (auto _ : state) {
        engine.Step(1.0f / 60);
        ++frames;
    }
    // Includes the shots of the warm-up; a total of 0 would show that the animation events never
    // arrived.
    long shots = 0;
    for (auto* s : shooters) shots += s->shots;
    state.counters["allocs/frame"] = double(bench::allocations.load() - before) / double(frames);
    state.counters["shots"] = double(shots);
}
BENCHMARK(BM_AnimatedCharacters)->Arg(1)->Arg(12)->Arg(48);

void BM_CameraRig(benchmark::State& state) {
    engine::Engine engine;
    GameObject* main = GameObject::Create("Main Camera");
    main->AddComponent<engine::Camera>();
    auto* brain = main->AddComponent<engine::CameraBrain>();
    // A blend takes 15 frames and the aim flips every 30, so one blend ends before the next
    // begins.
    brain->defaultBlend.time = 0.25f;
    std::vector<engine::VirtualCamera*> stages;
    for (int i = 0; i < 23; ++i) {
        GameObject* o = GameObject::Create("Stage");
        o->transform.SetPosition({float(i), 1, 0});
        o->SetActive(i == 0);
        stages.push_back(o->AddComponent<engine::VirtualCamera>());
    }
    GameObject* aimObject = GameObject::Create("Aim");
    auto* aim = aimObject->AddComponent<engine::VirtualCamera>();
    aim->follow = engine::Handle(&stages[0]->gameObject());
    aimObject->AddComponent<engine::ThirdPersonFollow>();
    auto* source = main->AddComponent<engine::ImpulseSource>();
    for (int i = 0; i < 60; ++i) engine.Step(1.0f / 60);
    const long long before = bench::allocations.load();
    long frames = 0;
    for (auto _ : state) {
        // True on frame 0 as well, so even the shortest run contains a blend and an impulse.
        if (frames % 30 == 0) {
            aimObject->SetActive(!aimObject->ActiveSelf());  // aim in, aim out: a blend each time
            source->GenerateImpulse({0, 0, 1});
        }
        engine.Step(1.0f / 60);
        ++frames;
    }
    state.counters["allocs/frame"] = double(bench::allocations.load() - before) / double(frames);
}
BENCHMARK(BM_CameraRig);

}  // namespace
