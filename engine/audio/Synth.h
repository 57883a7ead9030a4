#pragma once
// Sounds made in code: the gun shots, reloads, interface cues, hits and the music loop.
// Every sound is deterministic (its own noise seed), peaks below full scale, starts and ends
// without a click, and the music loop joins its end to its beginning seamlessly.

#include "engine/audio/AudioClip.h"

namespace engine {

class Synth {
public:
    enum class Sound {
        PistolShot,     // short bright crack with a small thump
        ShotgunShot,    // wide, heavy boom with a long low tail
        RifleShot,      // tight crack with a metallic ring
        SmgShot,        // very short, thin pop for rapid fire
        RocketLaunch,   // launch thump and a long rocket whoosh
        PistolReload,   // magazine out, magazine in, slide
        ShotgunReload,  // shell in, pump back and forward
        RifleReload,    // magazine out, in, charging handle
        SmgReload,      // quick magazine swap and bolt
        RocketReload,   // heavy clunk, slide, latch
        ReloadPrompt,   // two falling interface beeps
        EnemyShot,      // a muffled shot with echoes, from further away
        ResultChime,    // bright two-note bell
        ItemPickup,     // rising four-note arpeggio
        FinishSting,    // slow-motion boom, bullet flyby and a beating drone
        Impact,         // body hit: thud and crunch
        MusicLoop,      // four bars of drums, bass, arpeggio and pad, stereo
        Count
    };

    static constexpr int kEffectRate = 48000;  // effects: mono, at the mixer's rate
    static constexpr int kMusicRate = 48000;   // music: stereo

    /// The library name of a sound: "synth/pistol_shot", …
    static const char* Name(Sound sound);
    static AudioClipPtr Make(Sound sound);
};

}  // namespace engine
