#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/platform/SdlAudioDevice.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

using namespace engine;

namespace {

/// Waits (at most a few seconds: the dummy driver runs at wall-clock speed) until `done` holds.
template <class F>
bool WaitFor(F done) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > give_up) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

/// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (had_) setenv(name_, old_.c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

AudioClipPtr Tone(double seconds) {
    std::vector<float> samples(size_t(seconds * 48000));
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = (i / 24) % 2 ? 0.5f : -0.5f;
    return AudioClip::FromFloat("tone", 48000, 1, std::move(samples));
}

}  // namespace

TEST(SdlAudioDevice, PullsTheMixerOnSdlsThreadAndTakesOverFromTheFrameLoop) {
    Engine engine;
    AudioSystem& audio = engine.GetSystem<AudioSystem>();
    SdlAudioDevice device(audio.SharedMixer());
    ASSERT_TRUE(device.Open(256));
    EXPECT_TRUE(device.IsOpen());
    EXPECT_FALSE(device.DriverName().empty());
    EXPECT_TRUE(audio.Mixer().HasDevice());

    const VoiceId voice = audio.Mixer().Play(Tone(0.05), 1.0f, false);
    ASSERT_TRUE(WaitFor([&] { return !audio.Mixer().IsPlaying(voice); })) << "the device never pulled";
    EXPECT_GE(device.FramesPulled(), 2400u);
    EXPECT_NEAR(audio.Mixer().TakePeak(), 0.5f, 1e-6f);

    // The frame loop leaves the mixer alone while the device owns it.
    device.Close();
    EXPECT_FALSE(audio.Mixer().HasDevice());
    const uint64_t before = audio.Mixer().FramesMixed();
    engine.Step(0.1f);
    EXPECT_EQ(audio.Mixer().FramesMixed() - before, 4800u) << "closed: the frame loop pulls again";
}

TEST(SdlAudioDevice, FallsBackToTheDummyDriverWhenTheChosenOneCannotOpen) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no_such_driver");
    auto mixer = std::make_shared<SoftwareMixer>();
    SdlAudioDevice device(mixer);
    ASSERT_TRUE(device.Open());
    EXPECT_EQ(device.DriverName(), "dummy");
    ASSERT_TRUE(WaitFor([&] { return device.FramesPulled() > 0; }));
    device.Close();
    EXPECT_FALSE(device.IsOpen());
    EXPECT_FALSE(mixer->HasDevice());
}

// The platform may have started SDL's audio itself with a driver whose device then fails to open
// (a sound library present, no card): the fallback must still reach the dummy driver.
TEST(SdlAudioDevice, FallsBackToTheDummyDriverWhenThePlatformStartedAudioWithAFailingOne) {
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv file("SDL_DISKAUDIOFILE", "/no/such/folder/sound.raw");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    // The platform's hold on audio ends with the test, failed or not, so later tests start afresh.
    struct PlatformAudio {
        ~PlatformAudio() { SDL_QuitSubSystem(SDL_INIT_AUDIO); }
    } platform;
    auto mixer = std::make_shared<SoftwareMixer>();
    SdlAudioDevice device(mixer);
    ASSERT_TRUE(device.Open());
    EXPECT_EQ(device.DriverName(), "dummy");
    EXPECT_TRUE(WaitFor([&] { return device.FramesPulled() > 0; }));
}

TEST(SdlAudioDevice, KeepsItsMixerConsistentWhileTheMainThreadPlaysAndStops) {
    auto mixer = std::make_shared<SoftwareMixer>(48000, 16);
    SdlAudioDevice device(mixer);
    ASSERT_TRUE(device.Open(128));
    const AudioClipPtr clip = Tone(0.01);
    std::vector<VoiceId> voices;
    for (int round = 0; round < 2000; ++round) {
        voices.push_back(mixer->Play(clip, 0.1f, round % 3 == 0));
        if (voices.size() > 12) {
            mixer->Stop(voices.front());
            voices.erase(voices.begin());
        }
        mixer->SetVolume(voices.back(), 0.05f);
    }
    mixer->StopAll();
    EXPECT_EQ(mixer->PlayingCount(), 0u);
    device.Close();
    std::vector<float> out(2 * 241);  // past the 5 ms fade of what StopAll stopped
    mixer->Mix(out.data(), 241);
    EXPECT_EQ(out[2 * 240], 0.0f);
}
