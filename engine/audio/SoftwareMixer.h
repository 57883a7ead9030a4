#pragma once
// The software mixer: every playing voice, summed into one interleaved stereo float buffer.
//
// Threads: the main thread starts, stops and adjusts voices and buses; the output (the SDL audio
// callback, or the main thread itself when no device is open) calls Mix. One mutex guards the
// handoff; every call is short and none allocates once the mixer is made.

#include "engine/audio/AudioClip.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace engine {

/// A playing sound in the mixer; stale once the voice has ended or was stopped.
struct VoiceId {
    uint32_t index = 0;
    uint32_t generation = 0;
    explicit operator bool() const { return generation != 0; }
    bool operator==(const VoiceId&) const = default;
};

class SoftwareMixer {
public:
    static constexpr int kChannels = 2;
    /// The bus of voices routed to no group: only the master gain applies.
    static constexpr int kMasterBus = -1;

    explicit SoftwareMixer(int sampleRate = 48000, size_t maxVoices = 128, size_t maxBuses = 64);

    int SampleRate() const { return sampleRate_; }

    /// A new bus under `parent` (a bus's gain multiplies those of the buses above it); -1 when full.
    int AddBus(int parent = kMasterBus);
    /// Voices on the bus move to its parent, and so do the buses under it.
    void RemoveBus(int bus);
    /// Linear gain of one bus; negative or non-finite gains are silence.
    void SetBusGain(int bus, float gain);
    float BusGain(int bus) const;
    void SetMasterGain(float gain);

    /// How long a stopped voice takes to fade out: a sound cut off mid-wave would click.
    static constexpr double kStopFadeSeconds = 0.005;

    /// Starts `clip` from its beginning; an empty id when the clip is empty or every voice is busy
    /// (a voice still fading out after Stop is taken when no other is free).
    VoiceId Play(const AudioClipPtr& clip, float volume, bool loop, int bus = kMasterBus);
    /// The voice's id goes stale at once; what it plays fades out over kStopFadeSeconds.
    void Stop(VoiceId voice);
    void StopAll();
    void SetVolume(VoiceId voice, float volume);
    void SetLoop(VoiceId voice, bool loop);
    void SetBus(VoiceId voice, int bus);
    bool IsPlaying(VoiceId voice) const;
    /// Seconds into the clip of a playing voice; 0 once it has ended.
    double PlaybackTime(VoiceId voice) const;
    size_t PlayingCount() const;

    /// The limiter's ceiling: the output never reaches full scale (-0.3 dBFS).
    static constexpr float kCeiling = 0.966f;
    /// How long the limiter holds its gain after the last sample that needed it, and the time
    /// constant of its return to unity afterwards. The hold spans a period of the lowest bass, so
    /// the gain does not ripple within a cycle (which would distort what it limits).
    static constexpr double kLimiterHoldSeconds = 0.02;
    static constexpr double kLimiterReleaseSeconds = 0.1;

    /// Writes `frames` stereo frames: the sum of every playing voice. A sum that would pass
    /// kCeiling goes through a limiter instead of being clipped: the gain of both sides drops at
    /// once to what keeps the sample at the ceiling, holds, then returns smoothly to unity. Below
    /// the ceiling the sum passes untouched. Voices advance by as many frames; those that reach
    /// the end of a clip that does not loop end.
    void Mix(float* out, size_t frames);
    /// Moves every voice on by `frames` without computing a sample: for runs that want no sound
    /// at all but the same timing of what plays and ends. Voices fading out end at once.
    void Advance(size_t frames);
    /// Frames mixed (or advanced) since the mixer was made.
    uint64_t FramesMixed() const;
    /// The largest absolute output sample since the last call.
    float TakePeak();
    /// The lowest gain the limiter applied since the last call: 1 when no sum reached the ceiling.
    float TakeLimiterGain();

    /// An open device pulls the mixer on its own thread; while one is attached the engine does not.
    void AttachDevice();
    void DetachDevice();
    bool HasDevice() const;

private:
    struct Voice {
        AudioClipPtr clip;  // left in place when a voice ends on the output thread; replaced on the main thread
        double position = 0;  // in frames of the clip
        double step = 1;      // clip frames per output frame
        float volume = 1;
        int bus = kMasterBus;
        uint32_t generation = 1;
        size_t fadeLeft = 0;  // frames of the fade-out after Stop; the voice's id is stale meanwhile
        bool loop = false;
        bool playing = false;
    };
    struct Bus {
        int parent = kMasterBus;
        float gain = 1;
        bool used = false;
    };

    Voice* Find(VoiceId id);
    const Voice* Find(VoiceId id) const;
    float ChainGain(int bus) const;
    void MixVoice(Voice& voice, float gain, float* out, size_t frames);
    void FadeVoice(Voice& voice, float gain, float* out, size_t frames);
    void Limit(float* out, size_t frames);

    const int sampleRate_;
    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    std::vector<Bus> buses_;
    float masterGain_ = 1;
    float peak_ = 0;
    float limiterGain_ = 1;     // the gain applied to the last frame
    float lowestGain_ = 1;      // since the last TakeLimiterGain
    size_t limiterHold_ = 0;    // frames left before the gain may rise
    const size_t fadeFrames_;
    const size_t holdFrames_;
    const float releaseFactor_;  // per frame: what is left of the distance to unity
    uint64_t framesMixed_ = 0;
    int devices_ = 0;
};

}  // namespace engine
