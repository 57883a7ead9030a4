#pragma once
// The game's sounds, made in code by the engine's synthesiser: the gun shots, reloads, interface
// cues, hits and the music loop. Every sound is deterministic (its own noise seed), peaks below
// full scale, starts and ends without a click, and the music loop joins its end to its beginning
// seamlessly. Scene files name them ("synth/pistol_shot") once RegisterGameSounds() has run.

#include "engine/audio/AudioClip.h"

namespace game {

class GameSounds {
public:
    enum class Sound {
        PistolShot,     // "synth/pistol_shot": short bright crack with a small thump
        ShotgunShot,    // "synth/shotgun_shot": wide, heavy boom with a long low tail
        RifleShot,      // "synth/rifle_shot": tight crack with a metallic ring
        SmgShot,        // "synth/smg_shot": very short, thin pop for rapid fire
        RocketLaunch,   // "synth/rocket_launch": launch thump and a long rocket whoosh
        PistolReload,   // "synth/pistol_reload": magazine out, magazine in, slide
        ShotgunReload,  // "synth/shotgun_reload": shell in, pump back and forward
        RifleReload,    // "synth/rifle_reload": magazine out, in, charging handle
        SmgReload,      // "synth/smg_reload": quick magazine swap and bolt
        RocketReload,   // "synth/rocket_reload": heavy clunk, slide, latch
        ReloadPrompt,   // "synth/reload_prompt": two falling interface beeps
        EnemyShot,      // "synth/enemy_shot": a muffled shot with echoes, from further away
        ResultChime,    // "synth/result_chime": bright two-note bell
        ItemPickup,     // "synth/item_pickup": rising four-note arpeggio
        FinishSting,    // "synth/finish_sting": slow-motion boom, bullet flyby and a beating drone
        Impact,         // "synth/impact": body hit: thud and crunch
        MusicLoop,      // "synth/music_loop": four bars of drums, bass, arpeggio and pad, stereo
        Count
    };

    static constexpr int kEffectRate = 48000;  // effects: mono, at the mixer's rate
    static constexpr int kMusicRate = 48000;   // music: stereo

    /// The library name of a sound: "synth/pistol_shot", …
    static const char* Name(Sound sound);
    static engine::AudioClipPtr Make(Sound sound);
};

/// Registers every sound in the engine's clip library under its name; each is made the first time
/// its name is looked up. Calling it again replaces the entries; clips handed out stay valid.
void RegisterGameSounds();

}  // namespace game
