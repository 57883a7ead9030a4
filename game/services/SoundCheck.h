#pragma once
// The game's sounds as a player hears them: played through the scene's AudioManager, its mixer
// groups and the engine's mixer (limiter included) into a buffer, for the level checks and the
// level table. The output is interleaved stereo at the mixer's rate.

#include "game/services/AudioManager.h"

#include <vector>

namespace engine {
class AudioSystem;
class Engine;
}  // namespace engine

namespace game {

class SoundCheck {
public:
    /// One effect of a scripted moment, `at` seconds in.
    struct Cue {
        double at;
        AudioManager::EffectClips effect;
    };

    /// Takes the output of `engine`'s mixer over (the frame loop stops pulling it). The scene's
    /// AudioManager must have had its first frame.
    explicit SoundCheck(engine::Engine& engine);
    ~SoundCheck();

    /// The manager found, with effect players and a music player.
    bool Ready() const { return manager_ != nullptr; }

    /// `effect` alone, from its start for the length of its clip.
    std::vector<float> Effect(AudioManager::EffectClips effect);
    /// One pass of music track `num`, alone.
    std::vector<float> Music(int num);
    /// The busiest moment the game makes: music, the Uzi held down against a boss's gatling, hits,
    /// then a rocket; every effect started on the manager's ring as the game would start it.
    std::vector<float> Firefight();
    /// The cues of Firefight, sorted by time.
    static std::vector<Cue> FirefightCues();
    /// How long Firefight renders: the last cue's tail included.
    static constexpr double kFirefightSeconds = 3.0;

    /// The lowest gain the mixer's limiter applied during the last rendering (1: it never acted).
    float LimiterGain() const { return limiterGain_; }
    int SampleRate() const;

private:
    void Render(std::vector<float>& out, size_t frames);

    engine::AudioSystem& audio_;
    AudioManager* manager_ = nullptr;
    bool virtualOutput_;
    float limiterGain_ = 1;
};

}  // namespace game
