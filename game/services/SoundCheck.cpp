/*
 * Renders game sounds offline by driving the AudioManager and pulling the mixer by hand. The
 * constructor turns virtual output off and the destructor puts the earlier setting back, so the
 * object's lifetime bounds the takeover. Effect, Music and Firefight each reset the limiter
 * reading, start sounds on the manager, pull frames through Render and stop what they started.
 * Without a usable manager they return an empty buffer.
 */
#include "game/services/SoundCheck.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

using Clip = AudioManager::EffectClips;
constexpr size_t kBlock = 512;  // frames per Mix call: a device buffer's worth

}  // namespace

// virtualOutput_ is read through audio_, so audio_ must stay declared before it in the class.
SoundCheck::SoundCheck(engine::Engine& engine) : audio_(engine.GetSystem<engine::AudioSystem>()), virtualOutput_(audio_.virtualOutput) {
    audio_.virtualOutput = false;
    AudioManager* manager = AudioManager::instance.Get();
    if (manager && !manager->effectSources.empty() && manager->sound) manager_ = manager;
}

SoundCheck::~SoundCheck() { audio_.virtualOutput = virtualOutput_; }

int SoundCheck::SampleRate() const { return audio_.Mixer().SampleRate(); }

// Appends to the buffer, so consecutive calls continue one recording. Frames are counted per
// channel pair: 1200 frames go out as blocks of 512, 512 and 176. The lowest limiter gain is
// carried across calls until a new rendering resets it to 1.
void SoundCheck::Render(std::vector<float>& out, size_t frames) {
    const size_t start = out.size();
    out.resize(start + frames * engine::SoftwareMixer::kChannels);
    for (size_t done = 0; done < frames;) {
        const size_t n = std::min(kBlock, frames - done);
        audio_.Mixer().Mix(out.data() + start + done * engine::SoftwareMixer::kChannels, n);
        done += n;
    }
    limiterGain_ = std::min(limiterGain_, audio_.Mixer().TakeLimiterGain());
}

std::vector<float> SoundCheck::Effect(Clip effect) {
    std::vector<float> out;
    if (!manager_) return out;
    manager_->StopAllEffect();
    manager_->StopSound();
    // The result is dropped so that a reading from earlier mixing does not count towards this
    // rendering.
    audio_.Mixer().TakeLimiterGain();
    limiterGain_ = 1;
    // Read before PlayEffect, so that the source examined below is the one the ring pointed at
    // when the effect was started.
    const int player = manager_->order;
    manager_->PlayEffect(effect);
    const engine::AudioSource* source =
        size_t(player) < manager_->effectSources.size() ? manager_->effectSources[size_t(player)].Get() : nullptr;
    // Exactly the clip's length, so that its last frames are the last of the rendering.
    if (source && source->IsPlaying()) Render(out, size_t(std::ceil(source->Clip()->Length() * SampleRate())));
    manager_->StopAllEffect();
    return out;
}

std::vector<float> SoundCheck::Music(int num) {
    std::vector<float> out;
    if (!manager_) return out;
    manager_->StopAllEffect();
    audio_.Mixer().TakeLimiterGain();
    limiterGain_ = 1;
    manager_->PlaySound(num);
    const engine::AudioSource* music = manager_->sound.Get();
    // Adding 0.5 rounds to the nearest frame: a product of 383999.9999 gives 384000 instead of
    // being cut to 383999.
    if (music && music->Clip()) Render(out, size_t(music->Clip()->Length() * SampleRate() + 0.5));
    manager_->StopSound();
    return out;
}

std::vector<SoundCheck::Cue> SoundCheck::FirefightCues() {
    std::vector<Cue> cues;
    // The Uzi held down at its fastest (0.08 s), a boss's gatling answering every 0.1 s, hits as
    // the rounds land, then the bazooka fired into the gatling's burst.
    for (int i = 0; i < 15; ++i) cues.push_back({0.08 * i, Clip::SubMachineGun});
    // The last of these falls at 0.03 + 0.1 * 15 = 1.53 s, the latest cue of all.
    for (int i = 0; i < 16; ++i) cues.push_back({0.03 + 0.1 * i, Clip::EnemyShot});
    for (int i = 0; i < 6; ++i) cues.push_back({0.05 + 0.24 * i, Clip::EnemyDamage});
    cues.push_back({1.3, Clip::Bazooka});
    std::stable_sort(cues.begin(), cues.end(), [](const Cue& a, const Cue& b) { return a.at < b.at; });
    return cues;
}

std::vector<float> SoundCheck::Firefight() {
    std::vector<float> out;
    if (!manager_) return out;
    manager_->StopAllEffect();
    audio_.Mixer().TakeLimiterGain();
    limiterGain_ = 1;
    manager_->PlaySound(0);
    size_t at = 0;
    for (const Cue& cue : FirefightCues()) {
        const auto frame = size_t(cue.at * SampleRate() + 0.5);
        // Renders up to the cue before starting it, so each effect begins on its own frame. Cues
        // sharing a frame start together with nothing rendered between them.
        if (frame > at) Render(out, frame - at);
        at = std::max(at, frame);
        manager_->PlayEffect(cue.effect);
    }
    // Fills up to the fixed length. The subtraction is unsigned, so every cue must lie before
    // kFirefightSeconds; at 48000 Hz the last one leaves 144000 - 73440 = 70560 frames.
    Render(out, size_t(kFirefightSeconds * SampleRate()) - at);
    manager_->StopAllEffect();
    manager_->StopSound();
    return out;
}

}  // namespace game
