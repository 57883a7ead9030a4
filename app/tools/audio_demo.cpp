// Plays every effect of the audio scene through AudioManager and the mixer and prints the peak
// level each one reached, then the music. Without --device it pulls the mixer itself as fast as
// it can; with --device an SDL device pulls it in real time (the dummy driver on a machine with
// no sound card). Fails when any sound stays silent.
//
//   audio_demo [--device] [--scene FILE]

#include "app/runner/ContentFolder.h"
#include "engine/EngineTypes.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/SdlAudioDevice.h"
#include "engine/scene/SceneLoader.h"
#include "game/GameTypes.h"
#include "game/services/AudioManager.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

using game::AudioManager;

namespace {

const char* const kEffectNames[16] = {"Shoot",         "Reload",        "ReloadText",          "EnemyShot",
                                      "ShotgunShoot",  "M4",            "SubMachineGun",       "Bazooka",
                                      "ReloadShotGun", "ReloadM4",      "ReloadSubMachineGun", "ReloadBazooka",
                                      "ShowResult",    "GetItem",       "LastBullet",          "EnemyDamage"};

constexpr float kAudible = 0.05f;

/// Lets the output run until `source` stops or `seconds` pass, and returns the peak it reached.
float Listen(engine::AudioSystem& audio, engine::SdlAudioDevice* device, const engine::AudioSource& source, double seconds) {
    audio.Mixer().TakePeak();
    const double slice = 1024.0 / audio.Mixer().SampleRate();
    for (double t = 0; t < seconds && source.IsPlaying(); t += slice) {
        if (device) std::this_thread::sleep_for(std::chrono::duration<double>(slice));
        else audio.Pull(slice);
    }
    return audio.Mixer().TakePeak();
}

void Print(const char* what, const engine::AudioSource& source, float peak) {
    const auto& clip = source.Clip();
    std::printf("%-20s %-22s %5.2f s   peak %.3f (%6.1f dBFS)%s\n", what, clip ? clip->Name().c_str() : "(none)",
                clip ? clip->Length() : 0.0, peak, peak > 0 ? 20 * std::log10(peak) : -INFINITY,
                peak < kAudible ? "   SILENT" : "");
}

}  // namespace

int main(int argc, char** argv) {
    engine::RegisterEngineTypes();
    game::RegisterGameTypes();
    bool useDevice = false;
    std::string scene;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--device")) useDevice = true;
        else if (!std::strcmp(argv[i], "--scene") && i + 1 < argc) scene = argv[++i];
        else {
            std::fprintf(stderr, "usage: %s [--device] [--scene FILE]\n", argv[0]);
            return 2;
        }
    }

    if (scene.empty()) {
        const std::string content = app::FindContentFolder(app::ExecutablePath(argv[0]));
        if (content.empty()) {
            std::fprintf(stderr, "audio_demo: no content folder beside the executable; give --scene FILE\n");
            return 2;
        }
        scene = content + "/scenes/audio_demo.json";
    }

    engine::Engine engine;
    engine::AudioSystem& audio = engine.GetSystem<engine::AudioSystem>();
    audio.virtualOutput = false;  // this program decides who pulls the mixer
    if (const engine::Status loaded = engine::SceneLoader::LoadFile(engine.ActiveScene(), scene); !loaded) {
        std::fprintf(stderr, "audio_demo: %s\n", loaded.Message().c_str());
        return 1;
    }
    engine.Step(1.0f / 60);  // first-frame steps: the manager counts its players
    AudioManager* manager = AudioManager::instance.Get();
    if (!manager || manager->effectSources.empty() || !manager->sound) {
        std::fprintf(stderr, "audio_demo: the scene has no AudioManager with effect players and a music player\n");
        return 1;
    }

    engine::SdlAudioDevice device(audio.SharedMixer());
    if (useDevice && !device.Open()) return 1;
    std::printf("output: %s, %d Hz stereo\n", useDevice ? ("SDL driver " + device.DriverName()).c_str() : "pulled directly",
                audio.Mixer().SampleRate());

    int silent = 0;
    for (int e = 0; e < 16; ++e) {
        const int player = manager->order;
        manager->PlayEffect(AudioManager::EffectClips(e));
        const engine::AudioSource* source =
            size_t(player) < manager->effectSources.size() ? manager->effectSources[size_t(player)].Get() : nullptr;
        if (!source) {
            std::printf("%-20s no player at %d   SILENT\n", kEffectNames[e], player);
            ++silent;
            continue;
        }
        const float peak = Listen(audio, useDevice ? &device : nullptr, *source, 5.0);
        Print(kEffectNames[e], *source, peak);
        silent += peak < kAudible;
    }
    manager->PlaySound(0);
    const float musicPeak = Listen(audio, useDevice ? &device : nullptr, *manager->sound, 2.0);
    Print("music 0 (2 s)", *manager->sound, musicPeak);
    silent += musicPeak < kAudible;
    manager->StopSound();
    device.Close();

    if (silent > 0) {
        std::printf("%d sound(s) stayed silent\n", silent);
        return 1;
    }
    return 0;
}
