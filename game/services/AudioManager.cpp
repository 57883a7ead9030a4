/*
 * Plays effects on a rotating set of sources and music on one separate source. PlayEffect uses the
 * source at `order`, then advances it, so a new effect does not cut off the previous one until the
 * ring comes round. Muting works by deactivating child objects, and PlayEffect drops effects whose
 * source is inactive. Callers elsewhere go through the static Play, which finds the manager
 * registered in Awake.
 */
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "game/services/AudioManager.h"

#include "engine/core/Log.h"

#include <string>

namespace game {

void AudioManager::Awake() {
    instance.Claim(this, Rival::RemovesItsObject);
}

// The ring size is taken once here; sources added to the list later are not reached until totalNum
// is set again.
void AudioManager::Start() { totalNum = int(effectSources.size()); }

void AudioManager::OnDestroy() {
    instance.Release(this);
}

void AudioManager::Play(EffectClips effect) {
    if (AudioManager* audio = instance.Get()) audio->PlayEffect(effect);
}

void AudioManager::PlayEffect(EffectClips effect) {
    // A ring with no player here (none in the scene, or `order` beyond a shortened list) drops
    // the effect, as a muted one is dropped.
    if (order < 0 || size_t(order) >= effectSources.size()) return;
    // A handle can be empty even at a valid position, so both the handle and its object are
    // checked. On either failure `order` stays put, and the next effect tries the same source.
    engine::AudioSource* source = effectSources[size_t(order)].Get();
    if (!source || !source->gameObject().ActiveInHierarchy()) return;
    const auto index = size_t(effect);
    // The clip list is filled separately from the enum and may be shorter; a missing clip is
    // logged and does not use up a turn of the ring.
    if (index >= effectClip.size()) {
        engine::Log::Warning("audio", "no clip for effect " + std::to_string(index) + "; not played");
        return;
    }
    source->SetClip(effectClip[index]);
    source->Play();
    // With three sources `order` runs 0, 1, 2, 0. Before Start has set totalNum it is 0, so
    // `order` returns to 0 after each effect.
    order = order + 1 < totalNum ? order + 1 : 0;
}

void AudioManager::PlaySound(int num) {
    engine::AudioSource* music = sound.Get();
    if (!music) return;
    // The negative test comes first, since a cast to size_t would turn -1 into a huge number.
    if (num < 0 || size_t(num) >= soundClip.size()) {
        engine::Log::Warning("audio", "no music track " + std::to_string(num) + "; not played");
        return;
    }
    music->SetClip(soundClip[size_t(num)]);
    // Reactivates the music object if it was switched off, so choosing a track also undoes a mute
    // on that object.
    music->gameObject().SetActive(true);
    music->Play();
}

void AudioManager::StopSound() {
    if (engine::AudioSource* music = sound.Get()) music->Stop();
}

void AudioManager::StopAllEffect() {
    for (auto& source : effectSources)
        if (source) source->Stop();
}

void AudioManager::SetEffectObjectEnable(bool isTrue) {
    for (auto& source : effectSources)
        if (source) source->gameObject().SetActive(isTrue);
}

void AudioManager::SetToEffectSourcesNull() {
    // Detaches the clips but leaves the sources in the ring; PlayEffect assigns a clip again
    // before each play.
    for (auto& source : effectSources)
        if (source) source->SetClip(nullptr);
}

void AudioManager::VolumeInit() {
    if (order >= 0 && size_t(order) < effectSources.size())
        if (engine::AudioSource* source = effectSources[size_t(order)].Get()) source->SetVolume(volume);
    if (engine::AudioSource* music = sound.Get()) music->SetVolume(volume);
}

void AudioManager::SetSoundVolume(float value) {
    // The value goes to the mixer parameter as given, with no conversion or clamping here; the
    // name must match one in the mixer.
    if (soundMixer) soundMixer->SetFloat("Sound", value);
}

void AudioManager::SetEffectVolume(float value) {
    if (soundMixer) soundMixer->SetFloat("Effect", value);
}

void AudioManager::SoundMute(bool mute) {
    for (int i = 0; i < gameObject().ChildCount(); ++i) gameObject().GetChild(i)->SetActive(!mute);
}

bool AudioManager::GetMuteStatus() const {
    // ActiveInHierarchy also depends on the parents, so this reads false when the manager itself
    // is inactive, and also when it has no children.
    return gameObject().ChildCount() > 0 && gameObject().GetChild(0)->ActiveInHierarchy();
}

void AudioManager::Fields(engine::FieldTable<AudioManager>& t) {
    t.Add("soundMixer", &AudioManager::soundMixer)
        .Add("effectSources", &AudioManager::effectSources)
        .Add("sound", &AudioManager::sound)
        .Add("effectClip", &AudioManager::effectClip)
        .Add("soundClip", &AudioManager::soundClip)
        .Add("volume", &AudioManager::volume)
        .Add("order", &AudioManager::order)
        .Add("totalNum", &AudioManager::totalNum)
        .Method("PlayEffect", &AudioManager::PlayEffect)
        .Method("PlaySound", &AudioManager::PlaySound)
        .Method("StopSound", &AudioManager::StopSound)
        .Method("StopAllEffect", &AudioManager::StopAllEffect)
        .Method("SetEffectObjectEnable", &AudioManager::SetEffectObjectEnable)
        .Method("SetToEffectSourcesNull", &AudioManager::SetToEffectSourcesNull)
        .Method("VolumeInit", &AudioManager::VolumeInit)
        .Method("SetSoundVolume", &AudioManager::SetSoundVolume)
        .Method("SetEffectVolume", &AudioManager::SetEffectVolume)
        .Method("SoundMute", &AudioManager::SoundMute);
}

}  // namespace game
