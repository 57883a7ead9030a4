/*
 * Checks how the audio manager shares a ring of effect players, handles muting and volume, and
 * keeps a single instance. Most tests build a small manager by hand, step one frame so that it
 * counts its players into totalNum, then call it and look at order, the clips and the playing
 * state. order is the index of the player the next effect will use, and it moves on only when an
 * effect is really played. The last test loads a real scene instead and measures the mixed output.
 */
#include "game/services/AudioManager.h"
#include "game/services/GameSounds.h"

#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/scene/SceneLoader.h"

#include <gtest/gtest.h>

#include <vector>

using engine::AudioClip;
using engine::AudioClipPtr;
using engine::AudioSource;
using engine::GameObject;
using game::AudioManager;
using Effect = AudioManager::EffectClips;

namespace {

/// A manager whose children are `players` effect players and a music player, with a mixer of
/// two groups and sixteen clips told apart by their level.
class AudioManagerTest : public ::testing::Test {
protected:
    // May be called again in one test, but only after the previous root is destroyed and a frame
    // stepped. Otherwise the new manager would find an instance registered and remove itself. The
    // scene owns the objects, and the raw pointers here always refer to the latest build.
    void Build(int players) {
        GameObject* mixerObject = GameObject::Create("Mixer");
        mixer = mixerObject->AddComponent<engine::AudioMixer>();
        auto* music = GameObject::Create("Music", mixerObject)->AddComponent<engine::AudioMixerGroup>();
        auto* effects = GameObject::Create("Effect", mixerObject)->AddComponent<engine::AudioMixerGroup>();
        // These names are the ones SetSoundVolume and SetEffectVolume reach. "Sound" controls the
        // music group.
        mixer->ExposeParameter("Sound", music);
        mixer->ExposeParameter("Effect", effects);

        root = GameObject::Create("AudioManager");
        // The fields are filled after the component is added. That is early enough because the
        // players are counted on the first frame, which no caller has stepped yet.
        manager = root->AddComponent<AudioManager>();
        manager->soundMixer = engine::Handle(mixer);
        for (int i = 0; i < players; ++i) {
            auto* source = GameObject::Create("Effect" + std::to_string(i), root)->AddComponent<AudioSource>();
            source->SetOutputAudioMixerGroup(effects);
            manager->effectSources.emplace_back(source);
        }
        auto* musicSource = GameObject::Create("Music", root)->AddComponent<AudioSource>();
        musicSource->SetOutputAudioMixerGroup(music);
        manager->sound = engine::Handle(musicSource);
        // Each clip lasts one second at a constant level, from 0.01 for the first to 0.16 for the
        // last. That is far longer than the single frames stepped here, so no clip runs out during
        // a check.
        for (int i = 0; i < 16; ++i)
            manager->effectClip.push_back(AudioClip::FromFloat("effect" + std::to_string(i), 48000, 1, std::vector<float>(48000, 0.01f * float(i + 1))));
        // A single track, so index 0 is the only valid argument for PlaySound.
        manager->soundClip.push_back(AudioClip::FromFloat("music", 48000, 1, std::vector<float>(48000, 0.2f)));
    }
    AudioSource& Player(int i) { return *manager->effectSources[size_t(i)]; }
    // The enumerator's value is the index into effectClip, so the order of the clips must follow
    // the enum.
    const AudioClipPtr& ClipOf(Effect e) { return manager->effectClip[size_t(e)]; }

    engine::Engine engine;
    engine::AudioMixer* mixer = nullptr;
    GameObject* root = nullptr;
    AudioManager* manager = nullptr;
};

}  // namespace

TEST_F(AudioManagerTest, BeforeTheFirstFrameEveryEffectGoesToPlayerZero) {
    Build(3);
    // No frame has been stepped, so the count is still 0 and the ring cannot advance. Both effects
    // land on player 0.
    EXPECT_EQ(manager->totalNum, 0);
    manager->PlayEffect(Effect::Shoot);
    manager->PlayEffect(Effect::M4);
    EXPECT_EQ(manager->order, 0);
    EXPECT_EQ(Player(0).Clip(), ClipOf(Effect::M4)) << "the second effect cut the first off";
    EXPECT_TRUE(Player(0).IsPlaying());
    EXPECT_FALSE(Player(1).Clip());
    engine.Step(1.0f / 60);
    EXPECT_EQ(manager->totalNum, 3);
}

TEST_F(AudioManagerTest, EffectsGoRoundTheRingSoTheOldestIsReplacedFirst) {
    // For effect k, players_hit[k] is the player that gets it and orders_after[k] the value of
    // order afterwards. With three players the fourth effect (k = 3) wraps to player 0, replaces
    // the first one there and leaves order at 1.
    struct Case { int players; std::vector<int> players_hit, orders_after; };
    const Case cases[] = {
        {3, {0, 1, 2, 0, 1}, {1, 2, 0, 1, 2}},
        {1, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
    };
    const Effect effects[] = {Effect::Shoot, Effect::EnemyShot, Effect::GetItem, Effect::Bazooka, Effect::LastBullet};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.players) + " players");
        Build(c.players);
        engine.Step(1.0f / 60);
        for (size_t k = 0; k < 5; ++k) {
            manager->PlayEffect(effects[k]);
            EXPECT_EQ(Player(c.players_hit[k]).Clip(), ClipOf(effects[k]));
            EXPECT_TRUE(Player(c.players_hit[k]).IsPlaying());
            EXPECT_EQ(manager->order, c.orders_after[k]);
        }
        // Five effects were started, but a player holds one clip at a time, so three players give
        // 3 sounding and one player gives 1.
        EXPECT_EQ(engine.GetSystem<engine::AudioSystem>().Mixer().PlayingCount(), size_t(c.players));
        // Destruction takes effect with the next frame. Without that step the manager of the next
        // case would meet this one's instance.
        engine::Object::Destroy(root);
        engine.Step(1.0f / 60);
    }
}

TEST_F(AudioManagerTest, WhileMutedEffectsAreDroppedAndTheRingResumesAtTheSameOrder) {
    Build(3);
    engine.Step(1.0f / 60);
    manager->PlayEffect(Effect::Shoot);
    manager->PlaySound(0);
    ASSERT_EQ(manager->order, 1);
    // The result is true while sound is on and false while muted, the reverse of what the name
    // suggests.
    EXPECT_TRUE(manager->GetMuteStatus());

    manager->SoundMute(true);
    EXPECT_FALSE(manager->GetMuteStatus());
    EXPECT_FALSE(Player(0).IsPlaying()) << "muting silences what was playing";
    EXPECT_FALSE(manager->sound->IsPlaying());
    // None of the three may move order. If they did, the effect played after unmuting would not
    // land on player 1.
    for (Effect e : {Effect::Reload, Effect::GetItem, Effect::ShowResult}) manager->PlayEffect(e);
    EXPECT_EQ(manager->order, 1);
    EXPECT_FALSE(Player(1).Clip()) << "dropped effects set no clip";
    EXPECT_EQ(engine.GetSystem<engine::AudioSystem>().Mixer().PlayingCount(), 0u);

    manager->SoundMute(false);
    EXPECT_TRUE(manager->GetMuteStatus());
    manager->PlayEffect(Effect::ShowResult);
    EXPECT_EQ(Player(1).Clip(), ClipOf(Effect::ShowResult));
    EXPECT_TRUE(Player(1).IsPlaying());
    EXPECT_EQ(manager->order, 2);
}

TEST_F(AudioManagerTest, VolumeInitTouchesOnlyThePlayerAtOrderAndTheMusic) {
    Build(4);
    engine.Step(1.0f / 60);
    // A value different from the 0.3 set below, so a player that was touched can be told from one
    // that was not.
    for (int i = 0; i < 4; ++i) Player(i).SetVolume(0.9f);
    manager->PlayEffect(Effect::Shoot);
    // The second effect moves order to 2, which makes player 2 the one VolumeInit changes.
    manager->PlayEffect(Effect::Shoot);
    manager->volume = 0.3f;
    manager->VolumeInit();
    EXPECT_FLOAT_EQ(Player(2).Volume(), 0.3f);
    EXPECT_FLOAT_EQ(manager->sound->Volume(), 0.3f);
    for (int i : {0, 1, 3}) EXPECT_FLOAT_EQ(Player(i).Volume(), 0.9f) << "player " << i;
}

TEST_F(AudioManagerTest, PassesSliderValuesToTheMixerUnchanged) {
    Build(2);
    const float values[] = {-80.0f, -20.5f, 0.0f, 5.25f, -144.0f, 0.001f};
    // The comparison is exact because no clamping or conversion is allowed on the way, even for
    // values such as -144 or 5.25. Halving the effect value shows that the two parameters do not
    // share storage.
    for (float v : values) {
        manager->SetSoundVolume(v);
        manager->SetEffectVolume(v / 2);
        // Neither list of values contains 1, so a read that leaves its argument alone would be
        // noticed.
        float sound = 1, effect = 1;
        ASSERT_TRUE(mixer->GetFloat("Sound", sound));
        ASSERT_TRUE(mixer->GetFloat("Effect", effect));
        EXPECT_EQ(sound, v);
        EXPECT_EQ(effect, v / 2);
    }
}

TEST_F(AudioManagerTest, PlaySoundWakesTheMusicPlayerAndStopSoundStopsIt) {
    Build(2);
    // An inactive object cannot play, so PlaySound has to activate it before starting the track.
    manager->sound->gameObject().SetActive(false);
    manager->PlaySound(0);
    EXPECT_TRUE(manager->sound->gameObject().ActiveSelf());
    EXPECT_TRUE(manager->sound->IsPlaying());
    EXPECT_EQ(manager->sound->Clip(), manager->soundClip[0]);
    manager->StopSound();
    EXPECT_FALSE(manager->sound->IsPlaying());
    manager->PlaySound(1);  // no such track: nothing happens
    manager->PlaySound(-1);
    EXPECT_FALSE(manager->sound->IsPlaying());
    EXPECT_EQ(manager->sound->Clip(), manager->soundClip[0]);
}

TEST_F(AudioManagerTest, SceneControlsStopClearAndSwitchTheEffectPlayers) {
    Build(3);
    engine.Step(1.0f / 60);
    // Three effects on three players bring order back to 0, the value the later checks rely on.
    for (Effect e : {Effect::Shoot, Effect::M4, Effect::SubMachineGun}) manager->PlayEffect(e);
    manager->PlaySound(0);
    manager->StopAllEffect();
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Player(i).IsPlaying());
    EXPECT_TRUE(manager->sound->IsPlaying()) << "the music is not an effect";

    manager->SetToEffectSourcesNull();
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Player(i).Clip());

    manager->SetEffectObjectEnable(false);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Player(i).gameObject().ActiveSelf());
    manager->PlayEffect(Effect::Shoot);
    EXPECT_EQ(manager->order, 0) << "dropped while the players are off";
    manager->SetEffectObjectEnable(true);
    manager->PlayEffect(Effect::Shoot);
    EXPECT_TRUE(Player(0).IsPlaying());
}

TEST_F(AudioManagerTest, DropsEffectsThatHaveNoPlayerOrNoClip) {
    // Here even the first frame counts no players, so advancing order would mean wrapping at zero.
    Build(0);
    engine.Step(1.0f / 60);
    manager->PlayEffect(Effect::Shoot);  // an empty ring
    manager->VolumeInit();
    EXPECT_EQ(manager->order, 0);
    engine::Object::Destroy(root);
    engine.Step(1.0f / 60);

    Build(2);
    engine.Step(1.0f / 60);
    // Shortens the clip list while the ring stays intact, so the missing clip is the one reason to
    // drop the effect.
    manager->effectClip.resize(4);
    manager->PlayEffect(Effect::EnemyDamage);  // beyond the clips the scene gave
    EXPECT_EQ(manager->order, 0);
    EXPECT_FALSE(Player(0).IsPlaying());

    // The list keeps its entry for the destroyed player and order still points at it. The effect
    // is dropped, not passed on to player 1.
    engine::Object::Destroy(&Player(0).gameObject());
    engine.Step(1.0f / 60);
    manager->PlayEffect(Effect::Shoot);  // its player is gone
    EXPECT_EQ(manager->order, 0);
    // Neither call may index the list with 7, and neither puts order back into range.
    manager->order = 7;  // beyond the ring
    manager->PlayEffect(Effect::Shoot);
    manager->VolumeInit();
    EXPECT_EQ(manager->order, 7);
}

TEST_F(AudioManagerTest, ASecondManagerRemovesItselfAndTheInstanceEmptiesWithTheFirst) {
    Build(1);
    AudioManager* first = manager;
    // The instance is registered as soon as the component is added, before any frame has run.
    EXPECT_EQ(AudioManager::instance.Get(), first);
    GameObject* second = GameObject::Create("SecondAudio");
    second->AddComponent<AudioManager>();
    engine.Step(1.0f / 60);
    EXPECT_EQ(GameObject::Find("/SecondAudio"), nullptr);
    EXPECT_EQ(AudioManager::instance.Get(), first);

    engine::Object::Destroy(root);
    engine.Step(1.0f / 60);
    EXPECT_FALSE(AudioManager::instance);
    Build(1);
    EXPECT_EQ(AudioManager::instance.Get(), manager) << "a fresh game scene registers its own manager";
}

TEST(AudioManagerScene, TheSceneFilePlaysEveryEffectAudiblyThroughTheMixer) {
    engine::Engine engine;
    // Puts the generated clips into the library under their names. This comes before the load so
    // that the scene can find them there.
    game::RegisterGameSounds();
    const engine::Status loaded =
        engine::SceneLoader::LoadFile(engine.ActiveScene(), std::string(FL_SOURCE_DIR) + "/content/scenes/audio_demo.json");
    ASSERT_TRUE(loaded) << loaded.Message();
    engine.Step(1.0f / 60);
    AudioManager* manager = AudioManager::instance.Get();
    ASSERT_TRUE(manager);
    ASSERT_EQ(manager->effectClip.size(), 16u);
    ASSERT_GE(manager->totalNum, 2);
    auto& mixer = engine.GetSystem<engine::AudioSystem>().Mixer();
    for (int e = 0; e < 16; ++e) {
        // Read before PlayEffect, which moves order on to the next player.
        const int player = manager->order;
        manager->PlayEffect(Effect(e));
        AudioSource& source = *manager->effectSources[size_t(player)];
        EXPECT_EQ(source.Clip(), manager->effectClip[size_t(e)]);
        // Taking the peak also resets it. This call throws away what came before, so the next one
        // measures the 0.1 s of this effect alone.
        mixer.TakePeak();
        engine.Step(0.1f);
        EXPECT_GT(mixer.TakePeak(), 0.1f) << "effect " << e << " (" << source.Clip()->Name() << ")";
        // Keeps the tail of this effect out of the next one's measurement.
        manager->StopAllEffect();
    }
    manager->PlaySound(0);
    manager->SetSoundVolume(-80);
    // The first 0.1 s after the change is stepped and its peak discarded, so the exact comparison
    // with zero covers only output made once the new level is in force.
    engine.Step(0.1f);
    mixer.TakePeak();
    engine.Step(0.1f);
    EXPECT_EQ(mixer.TakePeak(), 0.0f) << "the Sound parameter at -80 dB silences the music";
    manager->SetSoundVolume(0);
    engine.Step(0.1f);
    EXPECT_GT(mixer.TakePeak(), 0.1f);
}
