/*
 * Drives at most one mixer voice per player and keeps its id. Play claims a voice and Stop gives
 * it up; the setters store their value and also pass it to the current voice. A voice can run out
 * by itself, so whether it still plays is asked of the mixer, not read from the id.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

float ClampVolume(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

}  // namespace

int AudioSource::OutputBus() {
    AudioMixerGroup* group = output_.Get();
    return group ? group->Bus() : SoftwareMixer::kMasterBus;
}

void AudioSource::Play() {
    // Comes before the checks, so a call that cannot start anything still silences the old sound.
    Stop();
    if (!IsActiveAndEnabled() || !clip_) return;
    if (!mixer_) mixer_ = Engine::Get().GetSystem<AudioSystem>().SharedMixer();
    // Clamped again because the field table writes volume_ directly, past SetVolume.
    voice_ = mixer_->Play(clip_, ClampVolume(volume_), loop_, OutputBus());
    // The mixer also refuses clips without frames; only a refusal for want of a voice is logged.
    if (!voice_ && clip_->Frames() > 0)
        Log::Warning("audio", "every mixer voice is busy; \"" + clip_->Name() + "\" on " + gameObject().Path() + " not played");
}

void AudioSource::Stop() {
    if (mixer_ && voice_) mixer_->Stop(voice_);
    voice_ = {};
}

bool AudioSource::IsPlaying() const { return mixer_ && voice_ && mixer_->IsPlaying(voice_); }

double AudioSource::PlaybackTime() const { return mixer_ && voice_ ? mixer_->PlaybackTime(voice_) : 0.0; }

void AudioSource::SetClip(AudioClipPtr clip) {
    Stop();
    clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    volume_ = ClampVolume(volume);
    if (mixer_ && voice_) mixer_->SetVolume(voice_, volume_);
}

void AudioSource::SetLoop(bool loop) {
    loop_ = loop;
    if (mixer_ && voice_) mixer_->SetLoop(voice_, loop_);
}

void AudioSource::SetOutputAudioMixerGroup(AudioMixerGroup* group) {
    output_ = Handle<AudioMixerGroup>(group);
    if (mixer_ && voice_) mixer_->SetBus(voice_, OutputBus());
}

void AudioSource::OnEnable() {
    // Runs on each enabling, so the clip starts over every time the player is enabled again.
    if (playOnAwake_) Play();
}

void AudioSource::OnDisable() { Stop(); }

// Without this a looping voice would play on in the shared mixer with no owner.
AudioSource::~AudioSource() { Stop(); }

}  // namespace engine
