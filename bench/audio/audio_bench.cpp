// Mixing cost per output buffer, synthesis cost per sound, and heap allocations in the steady state
// of playing effects and mixing.

#include "bench/support/AllocationCounter.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoftwareMixer.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/services/AudioManager.h"
#include "game/services/GameSounds.h"

#include <benchmark/benchmark.h>

#include <vector>

using bench::allocations;
using engine::SoftwareMixer;
using game::AudioManager;
using game::GameSounds;

/// One 1024-frame buffer with N effects playing: clips at the mixer's 48 kHz, or at 44.1 kHz
/// (resampled on the way).
static void BM_MixBuffer(benchmark::State& state) {
    SoftwareMixer mixer;
    const int bus = mixer.AddBus();
    auto source = GameSounds::Make(GameSounds::Sound::FinishSting);
    auto clip = state.range(1) == 48000 ? source
                                        : engine::AudioClip::FromFloat("resampled", int(state.range(1)), 1, source->Samples());
    for (int i = 0; i < state.range(0); ++i) mixer.Play(clip, 0.5f, true, bus);
    std::vector<float> out(1024 * 2);
    const long long before = allocations.load();
    for (auto _ : state) {
        mixer.Mix(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["allocs/buffer"] = double(allocations.load() - before) / double(state.iterations());
    state.counters["ns/voice-frame"] = benchmark::Counter(double(state.iterations()) * 1024.0 * double(state.range(0)),
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert) ;
}
BENCHMARK(BM_MixBuffer)->ArgsProduct({{1, 8, 32}, {48000, 44100}});

/// A frame of the headless game: one effect started on a ring of 8 players and 1/60 s mixed.
static void BM_PlayEffectAndMixAFrame(benchmark::State& state) {
    SoftwareMixer mixer;
    auto clip = GameSounds::Make(GameSounds::Sound::RifleShot);
    std::vector<engine::VoiceId> ring(size_t(state.range(0)));
    std::vector<float> out(800 * 2);
    size_t next = 0;
    const long long before = allocations.load();
    for (auto _ : state) {
        mixer.Stop(ring[next]);
        ring[next] = mixer.Play(clip, 1.0f, false);
        next = (next + 1) % ring.size();
        mixer.Mix(out.data(), 800);
    }
    state.counters["allocs/frame"] = double(allocations.load() - before) / double(state.iterations());
}
BENCHMARK(BM_PlayEffectAndMixAFrame)->Arg(8);

/// The same frame when the run only moves voices on (AudioSystem::mixVirtualOutput = false).
static void BM_PlayEffectAndAdvanceAFrame(benchmark::State& state) {
    SoftwareMixer mixer;
    auto clip = GameSounds::Make(GameSounds::Sound::RifleShot);
    std::vector<engine::VoiceId> ring(8);
    size_t next = 0;
    for (auto _ : state) {
        mixer.Stop(ring[next]);
        ring[next] = mixer.Play(clip, 1.0f, false);
        next = (next + 1) % ring.size();
        mixer.Advance(800);
    }
}
BENCHMARK(BM_PlayEffectAndAdvanceAFrame);

/// The game's path: one shot a frame through AudioManager's ring of 8 players routed to a mixer
/// group, and the frame loop mixing its real time.
static void BM_PlayEffectThroughTheFrameLoop(benchmark::State& state) {
    engine::Engine engine;
    auto* mixerObject = engine::GameObject::Create("Mixer");
    auto* mixer = mixerObject->AddComponent<engine::AudioMixer>();
    auto* effects = engine::GameObject::Create("Effect", mixerObject)->AddComponent<engine::AudioMixerGroup>();
    mixer->ExposeParameter("Effect", effects);
    auto* manager = engine::GameObject::Create("AudioManager")->AddComponent<AudioManager>();
    manager->soundMixer = engine::Handle(mixer);
    for (int i = 0; i < 8; ++i) {
        auto* source = engine::GameObject::Create("Effect" + std::to_string(i), &manager->gameObject())->AddComponent<engine::AudioSource>();
        source->SetOutputAudioMixerGroup(effects);
        manager->effectSources.emplace_back(source);
    }
    const auto rifle = GameSounds::Make(GameSounds::Sound::RifleShot);
    for (int i = 0; i < 16; ++i) manager->effectClip.push_back(rifle);
    engine.Step(1.0f / 60);  // first frame: the ring is counted
    const long long before = allocations.load();
    for (auto _ : state) {
        manager->PlayEffect(AudioManager::EffectClips::M4);
        engine.Step(1.0f / 60);
    }
    state.counters["allocs/frame"] = double(allocations.load() - before) / double(state.iterations());
}
BENCHMARK(BM_PlayEffectThroughTheFrameLoop);

static void BM_SynthesiseSound(benchmark::State& state) {
    const auto sound = GameSounds::Sound(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(GameSounds::Make(sound));
    state.SetLabel(GameSounds::Name(sound));
}
BENCHMARK(BM_SynthesiseSound)->DenseRange(0, int(GameSounds::Sound::Count) - 1)->Unit(benchmark::kMillisecond);
