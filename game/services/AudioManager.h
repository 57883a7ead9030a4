#pragma once
// The game's single sound player: a ring of effect players so that effects can overlap, one music
// player, and the volume and mute operations that settings controls are bound to.

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "game/SceneInstance.h"

#include <vector>

namespace engine {
class AudioMixer;
class AudioSource;
}  // namespace engine

namespace game {

class AudioManager : public engine::Component {
public:
    enum class EffectClips {
        Shoot = 0,
        Reload = 1,
        ReloadText = 2,
        EnemyShot = 3,
        ShotgunShoot = 4,
        M4 = 5,
        SubMachineGun = 6,
        Bazooka = 7,
        ReloadShotGun = 8,
        ReloadM4 = 9,
        ReloadSubMachineGun = 10,
        ReloadBazooka = 11,
        ShowResult = 12,
        GetItem = 13,
        LastBullet = 14,
        EnemyDamage = 15,
    };
    /// Music is chosen by plain number.
    enum class SoundClips {};

    /// Reads empty once the manager is destroyed, so a reloaded game scene can register its own.
    static inline SceneInstance<AudioManager> instance{"AudioManager"};

    engine::Handle<engine::AudioMixer> soundMixer;
    std::vector<engine::Handle<engine::AudioSource>> effectSources;
    engine::Handle<engine::AudioSource> sound;
    std::vector<engine::AudioClipPtr> effectClip;
    std::vector<engine::AudioClipPtr> soundClip;
    float volume = 1;
    int order = 0;
    int totalNum = 0;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// Plays `effect` on the effect player at `order` and moves `order` on; dropped (and `order`
    /// kept) while that player's object is inactive, that is while sound is muted.
    void PlayEffect(EffectClips effect);
    /// PlayEffect on the game's audio manager; nothing when there is none.
    static void Play(EffectClips effect);
    void PlaySound(int num);
    void StopSound();
    void StopAllEffect();
    void SetEffectObjectEnable(bool isTrue);
    void SetToEffectSourcesNull();
    /// Sets the volume of the effect player at `order` (that one only) and of the music player.
    void VolumeInit();
    void SetSoundVolume(float volume);
    void SetEffectVolume(float volume);
    /// Sets every child object of the manager to active = !mute.
    void SoundMute(bool mute);
    /// True while the manager's first child object is active: sound is on.
    bool GetMuteStatus() const;

    static void Fields(engine::FieldTable<AudioManager>& t);
};

}  // namespace game
