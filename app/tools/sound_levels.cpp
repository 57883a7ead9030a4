// The level table of the game's sounds: every effect the AudioManager plays and the music,
// rendered through the audio scene's manager, mixer groups and the engine's mixer, measured
// (peak, RMS, loudest 50 ms, crest, DC, edges, spectrum), then the busiest moment of a fight, at
// the scene's volumes and with both volume parameters at 0 dB.
// With --wav DIR each rendering is also written as a 16-bit WAV file to look at or listen to.
//
//   sound_levels [--scene FILE] [--wav DIR]

#include "app/runner/ContentFolder.h"
#include "engine/EngineTypes.h"
#include "engine/audio/SoundLevels.h"
#include "engine/core/Engine.h"
#include "engine/scene/SceneLoader.h"
#include "game/GameTypes.h"
#include "game/services/SoundCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using game::AudioManager;

namespace {

// Looked up by the same number that main casts to AudioManager::EffectClips, so the order here has
// to follow that enum or rows carry the wrong label. The names also become the WAV file names.
const char* const kEffectNames[16] = {"Shoot",         "Reload",        "ReloadText",          "EnemyShot",
                                      "ShotgunShoot",  "M4",            "SubMachineGun",       "Bazooka",
                                      "ReloadShotGun", "ReloadM4",      "ReloadSubMachineGun", "ReloadBazooka",
                                      "ShowResult",    "GetItem",       "LastBullet",          "EnemyDamage"};

// Takes interleaved stereo samples and writes a 44-byte header followed by 16-bit PCM. A file that
// cannot be opened returns false before anything is written.
bool WriteWav(const std::string& path, const std::vector<float>& samples, int rate) {
    std::ofstream file(path, std::ios::binary);
    if (!file) return false;
    // The bytes go out as they lie in memory, so the header fields and samples come out right on a
    // little-endian host, the order RIFF uses.
    auto u32 = [&](uint32_t v) { file.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { file.write(reinterpret_cast<const char*>(&v), 2); };
    // Two bytes for each sample, with both channels already counted: one second at 48000 Hz is
    // 96000 samples, or 192000 bytes.
    const auto bytes = uint32_t(samples.size() * 2);
    file.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36, plus the samples.
    u32(36 + bytes);
    file.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(2);
    u32(uint32_t(rate));
    // Bytes per second: 2 channels of 2 bytes make the 4-byte frame written next, so 48000 Hz
    // gives 192000.
    u32(uint32_t(rate) * 4);
    u16(4);
    u16(16);
    file.write("data", 4);
    u32(bytes);
    // Clamping comes before the conversion because a mix above full scale would otherwise wrap to
    // the opposite sign: 1.2 becomes 32767, and -1 becomes -32767.
    for (float s : samples) u16(uint16_t(int16_t(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f))));
    return bool(file);
}

// Measures one stereo rendering and prints it as a table row. The column order and widths match
// the heading printed in main, so the two change together.
void Row(const char* what, const std::vector<float>& out, int rate) {
    const engine::SoundLevels m = engine::MeasureSound(out, 2, rate);
    std::printf("| %-19s | %5.2f | %6.1f | %6.1f | %6.1f | %5.1f | %+8.5f | %7.4f | %7.5f | %6.0f | %6.3f | %7.5f |\n", what,
                m.seconds, m.PeakDb(), m.RmsDb(), m.LoudestDb(), m.CrestDb(), m.dc, m.startLevel, m.endLevel, m.centroidHz,
                m.flatness, m.highShare);
}

}  // namespace

// Exits with 2 for a bad command line or no content folder, and with 1 when the scene is unusable
// or a WAV could not be written.
int main(int argc, char** argv) {
    engine::RegisterEngineTypes();
    game::RegisterGameTypes();
    std::string scene, wavFolder;
    for (int i = 1; i < argc; ++i) {
        // An option given last without its value fails the bounds test and falls through to the
        // usage message.
        if (!std::strcmp(argv[i], "--scene") && i + 1 < argc) scene = argv[++i];
        else if (!std::strcmp(argv[i], "--wav") && i + 1 < argc) wavFolder = argv[++i];
        else {
            std::fprintf(stderr, "usage: %s [--scene FILE] [--wav DIR]\n", argv[0]);
            return 2;
        }
    }
    if (scene.empty()) {
        const std::string content = app::FindContentFolder(app::ExecutablePath(argv[0]));
        if (content.empty()) {
            std::fprintf(stderr, "sound_levels: no content folder beside the executable; give --scene FILE\n");
            return 2;
        }
        scene = content + "/scenes/audio_demo.json";
    }

    engine::Engine engine;
    if (const engine::Status loaded = engine::SceneLoader::LoadFile(engine.ActiveScene(), scene); !loaded) {
        std::fprintf(stderr, "sound_levels: %s\n", loaded.Message().c_str());
        return 1;
    }
    engine.Step(1.0f / 60);  // first-frame steps: the manager counts its players
    game::SoundCheck check(engine);
    if (!check.Ready()) {
        std::fprintf(stderr, "sound_levels: the scene has no AudioManager with effect players and a music player\n");
        return 1;
    }
    const int rate = check.SampleRate();
    // Counts as success when no folder was given, so the table works without --wav. The folder
    // must already exist, since opening a file stream does not create it.
    auto keep = [&](const std::string& name, const std::vector<float>& out) {
        if (wavFolder.empty()) return true;
        const std::string path = wavFolder + "/" + name + ".wav";
        if (WriteWav(path, out, rate)) return true;
        std::fprintf(stderr, "sound_levels: cannot write %s\n", path.c_str());
        return false;
    };

    std::printf("| sound               |     s |   peak |    RMS | loud50 | crest |       DC |   start |     end | centr. |  flat. | >12 kHz |\n");
    std::printf("|---------------------|-------|--------|--------|--------|-------|----------|---------|---------|--------|--------|---------|\n");
    bool written = true;
    for (int e = 0; e < 16; ++e) {
        const std::vector<float> out = check.Effect(AudioManager::EffectClips(e));
        Row(kEffectNames[e], out, rate);
        // The call stands left of && so that one failed file does not keep the later ones from
        // being written.
        written = keep(kEffectNames[e], out) && written;
    }
    const std::vector<float> music = check.Music(0);
    Row("music 0", music, rate);
    written = keep("music0", music) && written;
    const std::vector<float> fight = check.Firefight();
    // Read before the second firefight is rendered, because the closing line asks the same object
    // for that run's gain.
    const float fightGain = check.LimiterGain();
    Row("firefight", fight, rate);
    written = keep("firefight", fight) && written;
    // The same with both volume parameters at 0 dB: the loudest the settings allow.
    AudioManager* manager = AudioManager::instance.Get();
    // These volumes are not put back, which is why this rendering comes last.
    manager->SetSoundVolume(0);
    manager->SetEffectVolume(0);
    const std::vector<float> loudest = check.Firefight();
    Row("firefight, 0 dB", loudest, rate);
    written = keep("firefight_0dB", loudest) && written;
    std::printf("levels in dBFS (loud50: the loudest 50 ms); crest in dB; centroid in Hz\n"
                "limiter gain in the firefight %.1f dB, with both volumes at 0 dB %.1f dB\n",
                engine::SoundLevels::Decibels(fightGain), engine::SoundLevels::Decibels(check.LimiterGain()));
    // The levels are only reported: a silent effect does not change the exit code, an unwritten
    // WAV does.
    return written ? 0 : 1;
}
