/*
 * Checks audio sources by reading the samples that come out of the mixer. Clips hold one constant
 * value, so a single output sample equals that value times the gains on its way: the source's
 * volume and those of the mixer groups above it. The fixture turns off the frame loop's own
 * pulling, and tests then mix frames by hand; the tests of clip timing turn it back on and let
 * Engine::Step move the sound forward. The last test builds the same wiring from a scene document
 * instead of calls.
 */
#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/json/JsonValue.h"
#include "engine/scene/SceneLoader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace engine;

namespace {

// Makes a mono clip of one repeated value; its length is seconds times rate in samples, so 0.1 s
// at 48000 Hz gives 4800.
AudioClipPtr Constant(float value, double seconds, int rate = 48000) {
    return AudioClip::FromFloat("dc", rate, 1, std::vector<float>(size_t(seconds * rate), value));
}

// Gives each test its own engine and audio system. Mixing by hand also moves the playing voices
// on, so each Level() call uses up one frame of them.
class AudioSourceTest : public ::testing::Test {
protected:
    /// The left sample of one frame pulled by hand (the frame loop's own pulling is switched off).
    float Level() {
        // A frame is a left and a right sample, while Mix counts frames: two floats for one frame.
        float frame[2];
        audio.Mixer().Mix(frame, 1);
        return frame[0];
    }
    /// Level() once what was stopped has faded out.
    float LevelAfterFade() {
        // Mixes away exactly the fade's length, so Level() reads the first frame after it. At
        // 48000 Hz a 5 ms fade is 240 frames, hence 480 floats, and the size is halved again for
        // Mix.
        std::vector<float> fade(2 * size_t(SoftwareMixer::kStopFadeSeconds * audio.Mixer().SampleRate()));
        audio.Mixer().Mix(fade.data(), fade.size() / 2);
        return Level();
    }
    // The source gets a clip of one second and isn't started; a test can still change its settings
    // before Play.
    AudioSource* MakeSource(GameObject* object, float level = 0.5f) {
        auto* source = object->AddComponent<AudioSource>();
        source->SetClip(Constant(level, 1.0));
        return source;
    }

    // Must stay declared before audio: members are initialised in declaration order, and audio's
    // initialiser asks the engine for its system.
    Engine engine;
    AudioSystem& audio = [this]() -> AudioSystem& {
        auto& a = engine.GetSystem<AudioSystem>();
        a.virtualOutput = false;
        return a;
    }();
};

}  // namespace

TEST_F(AudioSourceTest, PlaysItsClipThroughTheFrameLoopUntilTheClipEnds) {
    // Mixing for real, or only moving the voices on: the clip ends at the same moment.
    for (bool mixing : {true, false}) {
        SCOPED_TRACE(mixing ? "mixing" : "advancing");
        audio.virtualOutput = true;
        audio.mixVirtualOutput = mixing;
        // Drops the peak left by the pass before. The mixing pass ends with sound mixed after its
        // last reading, which would otherwise make the advancing pass look as if it mixed.
        audio.Mixer().TakePeak();
        auto* source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
        source->SetClip(Constant(0.5f, 0.1));
        EXPECT_FALSE(source->IsPlaying());
        source->Play();
        EXPECT_TRUE(source->IsPlaying());
        // Half of the 0.1 s clip. The second step brings the total to 0.11 s, past the end, where
        // the playback time goes back to zero.
        engine.Step(0.05f);
        EXPECT_TRUE(source->IsPlaying());
        EXPECT_NEAR(source->PlaybackTime(), 0.05, 1e-3);
        // Advancing moves the voices without producing samples, so a peak near 0.5 may appear only
        // in the mixing pass.
        EXPECT_EQ(audio.Mixer().TakePeak() > 0.49f, mixing);
        engine.Step(0.06f);
        EXPECT_FALSE(source->IsPlaying());
        EXPECT_EQ(source->PlaybackTime(), 0.0);
    }
}

TEST_F(AudioSourceTest, GoesOnPlayingWhileTheGameClockIsFrozen) {
    audio.virtualOutput = true;
    auto* source = MakeSource(GameObject::Create("Sting"));
    source->SetClip(Constant(0.5f, 0.1));
    Time::SetTimeScale(0);
    source->Play();
    // Seven steps of 1/60 s make about 0.117 s, just past the 0.1 s clip; six would land right on
    // its end.
    for (int i = 0; i < 7; ++i) engine.Step(1.0f / 60);
    EXPECT_FALSE(source->IsPlaying()) << "sound runs on real time";
}

TEST_F(AudioSourceTest, IsSilentWhileItsObjectIsInactiveOrItIsDisabled) {
    // A way to silence a source and its reverse. All take the same three arguments, so lambdas
    // without captures fit the plain function pointers, and each uses the one it needs.
    struct Way {
        const char* name;
        void (*silence)(GameObject& parent, GameObject& own, AudioSource& source);
        void (*restore)(GameObject& parent, GameObject& own, AudioSource& source);
    };
    const Way ways[] = {
        {"own object", [](GameObject&, GameObject& o, AudioSource&) { o.SetActive(false); },
         [](GameObject&, GameObject& o, AudioSource&) { o.SetActive(true); }},
        {"parent object", [](GameObject& p, GameObject&, AudioSource&) { p.SetActive(false); },
         [](GameObject& p, GameObject&, AudioSource&) { p.SetActive(true); }},
        {"component", [](GameObject&, GameObject&, AudioSource& s) { s.SetEnabled(false); },
         [](GameObject&, GameObject&, AudioSource& s) { s.SetEnabled(true); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        GameObject* parent = GameObject::Create("Audio");
        GameObject* own = GameObject::Create("Effect", parent);
        AudioSource* source = MakeSource(own);
        // Looping rules out the clip's end as the cause of any silence below.
        source->SetLoop(true);
        source->Play();
        ASSERT_NEAR(Level(), 0.5f, 1e-6f);

        way.silence(*parent, *own, *source);
        EXPECT_FALSE(source->IsPlaying());
        // A stopped voice fades out rather than cutting off, so exact zero can be expected only
        // after the fade has been mixed.
        EXPECT_EQ(LevelAfterFade(), 0.0f);
        source->Play();
        EXPECT_FALSE(source->IsPlaying()) << "Play does nothing while silenced";
        EXPECT_EQ(Level(), 0.0f);

        way.restore(*parent, *own, *source);
        EXPECT_FALSE(source->IsPlaying()) << "coming back does not resume";
        source->Play();
        EXPECT_NEAR(Level(), 0.5f, 1e-6f);
        Object::Destroy(parent);
        // Destruction is queued and carried out by the step. The count must be zero before the
        // fade is mixed: a voice that is fading out no longer counts as playing.
        engine.Step(0.01f);
        EXPECT_EQ(audio.Mixer().PlayingCount(), 0u) << "destroying the player stops its voice";
        EXPECT_EQ(LevelAfterFade(), 0.0f);
    }
}

TEST_F(AudioSourceTest, StartsOnActivationWhenSetToPlayOnAwake) {
    GameObject* object = GameObject::Create("Music");
    // Keeps the source from waking until playOnAwake is set; setting it on an inactive object must
    // not start anything by itself.
    object->SetActive(false);
    AudioSource* source = MakeSource(object, 0.25f);
    source->SetPlayOnAwake(true);
    EXPECT_FALSE(source->IsPlaying());
    object->SetActive(true);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(Level(), 0.25f, 1e-6f);
}

TEST_F(AudioSourceTest, AppliesVolumeAtOnceAndStopsWhenTheClipChanges) {
    AudioSource* source = MakeSource(GameObject::Create("Speaker"), 0.8f);
    source->Play();
    source->SetVolume(0.5f);
    // 0.8 from the clip times 0.5 volume. The very next frame shows the new level, with no ramp;
    // values outside 0 to 1 are then clamped.
    EXPECT_NEAR(Level(), 0.4f, 1e-6f);
    source->SetVolume(3.0f);
    EXPECT_EQ(source->Volume(), 1.0f);
    source->SetVolume(-1.0f);
    EXPECT_EQ(source->Volume(), 0.0f);
    EXPECT_EQ(Level(), 0.0f);
    source->SetVolume(1.0f);
    source->SetClip(Constant(0.1f, 1.0));
    EXPECT_FALSE(source->IsPlaying());
    // The old clip fades out after the change; nothing of it may remain before the new one is
    // measured.
    EXPECT_EQ(LevelAfterFade(), 0.0f);
    source->Play();
    EXPECT_NEAR(Level(), 0.1f, 1e-6f);
    source->SetClip(nullptr);
    // Without a clip, Play is accepted but starts nothing.
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, GroupVolumesInDecibelsScaleWhatIsRoutedThroughThem) {
    GameObject* mixerObject = GameObject::Create("Mixer");
    auto* mixer = mixerObject->AddComponent<AudioMixer>();
    auto* master = GameObject::Create("Master", mixerObject)->AddComponent<AudioMixerGroup>();
    // Effects sits below Master in the object hierarchy, and that nesting is what makes Master's
    // volume apply to it too.
    auto* effects = GameObject::Create("Effects", &master->gameObject())->AddComponent<AudioMixerGroup>();
    mixer->ExposeParameter("Effect", effects);
    // A quiet clip leaves headroom: even the largest gain below, 5, gives only 0.05.
    AudioSource* source = MakeSource(GameObject::Create("Shot"), 0.01f);
    source->SetLoop(true);
    source->SetOutputAudioMixerGroup(effects);
    source->Play();
    EXPECT_NEAR(Level(), 0.01f, 1e-7f);

    master->SetVolume(-6.0206f);  // half
    EXPECT_NEAR(Level(), 0.005f, 1e-6f);

    // Parameters keep what they were given; the mixer holds gains to -80…+20 dB.
    struct Case { float decibels, gain; };
    // The gains include Master's half: -6.0206 dB gives 0.5 * 0.5 = 0.25, and 35 dB is held to +20
    // dB, a factor of 10, giving 5. NaN must come out as silence.
    const Case cases[] = {{-6.0206f, 0.25f}, {0.0f, 0.5f}, {12.5f, 0.5f * 4.21697f}, {-80.0f, 0.0f},
                          {-144.0f, 0.0f},   {35.0f, 5.0f}, {NAN, 0.0f}};
    for (const Case& c : cases) {
        ASSERT_TRUE(mixer->SetFloat("Effect", c.decibels));
        float back = 0;
        ASSERT_TRUE(mixer->GetFloat("Effect", back));
        // NaN is unequal to itself, so it needs its own check. The other values come back as
        // given: 35 reads as 35 though the mixer holds the gain to +20 dB.
        if (std::isnan(c.decibels)) EXPECT_TRUE(std::isnan(back));
        else EXPECT_EQ(back, c.decibels);
        EXPECT_NEAR(Level(), 0.01f * c.gain, 1e-5f) << c.decibels << " dB";
    }
    // The 7 is a marker: reading a parameter that was not exposed must fail and leave the output
    // variable untouched.
    float untouched = 7;
    EXPECT_FALSE(mixer->SetFloat("Music", 0.0f));
    EXPECT_FALSE(mixer->GetFloat("Music", untouched));
    EXPECT_EQ(untouched, 7.0f);

    mixer->SetFloat("Effect", 0.0f);
    // Master is still at half, so a routed source would read 0.005; the full 0.01 shows that the
    // groups are bypassed.
    source->SetOutputAudioMixerGroup(nullptr);
    EXPECT_NEAR(Level(), 0.01f, 1e-7f) << "unrouted players skip the groups";
}

TEST_F(AudioSourceTest, SceneFilesWirePlayersToGroupsAndClipsByName) {
    auto made = std::make_shared<int>(0);  // the library keeps the generator past this test
    AudioClipLibrary::AddGenerator("test/hum", [made] {
        ++*made;
        // Two channels, so the 9600 floats are 4800 frames, or 0.1 s.
        return AudioClip::FromFloat("test/hum", 48000, 2, std::vector<float>(9600, 0.4f));
    });
    // Groups are named by their path in the hierarchy. The mixer's exposed parameter refers to a
    // group that appears later in the text, among its own object's descendants.
    const char* text = R"({ "objects": [
      { "name": "Mixer", "components": [ { "type": "AudioMixer",
          "exposedParameters": [ { "name": "Sound", "group": "/Mixer/Master/Music" } ] } ],
        "children": [ { "name": "Master", "components": [ { "type": "AudioMixerGroup", "volume": -6.0206 } ],
          "children": [ { "name": "Music", "components": [ { "type": "AudioMixerGroup" } ] } ] } ] },
      { "name": "Player", "components": [ { "type": "AudioSource", "clip": "test/hum", "loop": true,
          "volume": 0.5, "playOnAwake": true, "outputAudioMixerGroup": "/Mixer/Master/Music" } ] } ] })";
    const Result<Value> document = ParseJson(text);
    ASSERT_TRUE(document) << document.Message();
    const Status loaded = SceneLoader::LoadDocument(engine.ActiveScene(), *document, "audio.json");
    ASSERT_TRUE(loaded) << loaded.Message();

    auto* source = GameObject::Find("/Player")->GetComponent<AudioSource>();
    auto* music = GameObject::Find("/Mixer/Master/Music")->GetComponent<AudioMixerGroup>();
    ASSERT_TRUE(source && music);
    // Looking the clip up again must give the same clip, without running the generator a second
    // time.
    EXPECT_EQ(source->Clip(), AudioClipLibrary::Find("test/hum"));
    EXPECT_EQ(*made, 1) << "a generated clip is made on first use and kept";
    EXPECT_EQ(source->OutputAudioMixerGroup(), music);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_TRUE(source->Loop());

    // The loop's first frame, at half volume through a group at half gain.
    float frame[2];
    audio.Mixer().Mix(frame, 1);
    // Source volume 0.5 times Master's -6.0206 dB, also 0.5, makes 0.25; Music adds no change. A
    // sample of 0.4 thus comes out as 0.1.
    EXPECT_NEAR(frame[0], source->Clip()->Samples()[0] * 0.25f, 1e-5f);
    auto* mixer = GameObject::Find("/Mixer")->GetComponent<AudioMixer>();
    // The exposed name "Sound" leads to the Music group, and the value arrives there in decibels.
    EXPECT_TRUE(mixer->SetFloat("Sound", -3.0f));
    EXPECT_EQ(music->Volume(), -3.0f);

    std::string bad = text;
    // Replaces the 8 characters of the clip's name. The text stays valid JSON, so loading must
    // fail over the unknown clip and name it in the message.
    bad.replace(bad.find("test/hum"), 8, "test/no_such");
    const Result<Value> badDocument = ParseJson(bad);
    ASSERT_TRUE(badDocument) << badDocument.Message();
    const Status refused = SceneLoader::LoadDocument(engine.ActiveScene(), *badDocument, "bad.json");
    EXPECT_FALSE(refused);
    EXPECT_NE(refused.Message().find("test/no_such"), std::string::npos) << refused.Message();
}
