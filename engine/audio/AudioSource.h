#pragma once
// An audio player: plays one clip at a time through the mixer, optionally into a mixer group.
// It is silent while its object is inactive or it is disabled: deactivation stops it, and Play
// does nothing until it is active again.

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/SoftwareMixer.h"
#include "engine/core/Component.h"

#include <memory>

namespace engine {

class AudioSource final : public Component {
public:
    /// Starts the clip from its beginning, cutting off what this player was playing.
    void Play();
    void Stop();
    bool IsPlaying() const;
    /// Seconds into the playing clip; 0 when not playing.
    double PlaybackTime() const;

    const AudioClipPtr& Clip() const { return clip_; }
    /// Changing the clip stops the player.
    void SetClip(AudioClipPtr clip);
    float Volume() const { return volume_; }
    /// 0…1; applies at once to a playing clip.
    void SetVolume(float volume);
    bool Loop() const { return loop_; }
    void SetLoop(bool loop);
    bool PlayOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool play) { playOnAwake_ = play; }
    AudioMixerGroup* OutputAudioMixerGroup() const { return output_.Get(); }
    void SetOutputAudioMixerGroup(AudioMixerGroup* group);

    void OnEnable() override;
    void OnDisable() override;
    ~AudioSource() override;

    static void Fields(FieldTable<AudioSource>& t) {
        t.Add("clip", &AudioSource::clip_)
            .Add("volume", &AudioSource::volume_)
            .Add("loop", &AudioSource::loop_)
            .Add("playOnAwake", &AudioSource::playOnAwake_)
            .Add("outputAudioMixerGroup", &AudioSource::output_)
            .Method("Play", &AudioSource::Play)
            .Method("Stop", &AudioSource::Stop);
    }

private:
    int OutputBus();

    AudioClipPtr clip_;
    float volume_ = 1;
    bool loop_ = false;
    bool playOnAwake_ = false;
    Handle<AudioMixerGroup> output_;
    VoiceId voice_;
    std::shared_ptr<SoftwareMixer> mixer_;  // the mixer of the current voice
};

}  // namespace engine
