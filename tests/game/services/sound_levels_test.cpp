// The game's mix, measured: every effect the AudioManager plays and the music, rendered through
// the audio scene's manager, mixer groups and the engine's mixer, against the levels each kind
// of sound is meant to have (docs/sound.md has the table). Levels in dBFS.

#include "game/services/SoundCheck.h"

#include "engine/audio/SoftwareMixer.h"
#include "engine/audio/SoundLevels.h"
#include "engine/core/Engine.h"
#include "engine/scene/SceneLoader.h"
#include "game/services/GameSounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using engine::MeasureSound;
using engine::SoundLevels;
using game::AudioManager;
using game::SoundCheck;
using Effect = AudioManager::EffectClips;

namespace {

/// How a kind of sound sits in the mix: the range of its loudest 50 ms, and what it may do at its
/// very start (a shot's crack rises within a fraction of a millisecond; a cue or a click must not).
struct Kind {
    const char* name;
    double loudLow, loudHigh;  // loudest 50 ms, dBFS
    double startMost;          // largest sample in the first 0.1 ms
    double flatLeast;          // spectral flatness at least: noise-like, not a pure tone
};
constexpr Kind kShot{"gun shot", -10, -3, 0.6, 0.005};
constexpr Kind kHit{"hit or distant shot", -13, -5, 0.2, 0.001};
constexpr Kind kHandling{"reload", -16, -10, 0.01, 0.0005};
constexpr Kind kCue{"interface cue", -19, -13, 0.01, 0};

struct Case {
    Effect effect;
    const Kind* kind;
};
const Case kCases[] = {
    {Effect::Shoot, &kShot},           {Effect::Reload, &kHandling},        {Effect::ReloadText, &kCue},
    {Effect::EnemyShot, &kHit},        {Effect::ShotgunShoot, &kShot},      {Effect::M4, &kShot},
    {Effect::SubMachineGun, &kShot},   {Effect::Bazooka, &kShot},           {Effect::ReloadShotGun, &kHandling},
    {Effect::ReloadM4, &kHandling},    {Effect::ReloadSubMachineGun, &kHandling}, {Effect::ReloadBazooka, &kHandling},
    {Effect::ShowResult, &kCue},       {Effect::GetItem, &kCue},            {Effect::LastBullet, &kHit},
    {Effect::EnemyDamage, &kHit},
};

class SoundLevelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        game::RegisterGameSounds();
        const engine::Status loaded =
            engine::SceneLoader::LoadFile(engine.ActiveScene(), std::string(FL_SOURCE_DIR) + "/content/scenes/audio_demo.json");
        ASSERT_TRUE(loaded) << loaded.Message();
        engine.Step(1.0f / 60);
        check = std::make_unique<SoundCheck>(engine);
        ASSERT_TRUE(check->Ready());
    }
    SoundLevels Measure(const std::vector<float>& out) const { return MeasureSound(out, 2, check->SampleRate()); }

    engine::Engine engine;
    std::unique_ptr<SoundCheck> check;
};

}  // namespace

TEST_F(SoundLevelsTest, EveryEffectSitsInItsPlaceInTheMixWithHeadroomNoOffsetAndCleanEdges) {
    ASSERT_EQ(std::size(kCases), 16u);
    const double ceilingDb = SoundLevels::Decibels(engine::SoftwareMixer::kCeiling);
    double quietestShot = 0, loudestShot = -200, loudestOther = -200, loudestBelowHits = -200;
    for (const Case& c : kCases) {
        const std::vector<float> out = check->Effect(c.effect);
        const SoundLevels m = Measure(out);
        SCOPED_TRACE(std::string(c.kind->name) + " " + std::to_string(int(c.effect)));
        ASSERT_GT(m.seconds, 0.1);
        EXPECT_LT(m.PeakDb(), ceilingDb) << "peaks below full scale, the limiter untouched";
        EXPECT_EQ(check->LimiterGain(), 1.0f);
        EXPECT_GE(m.LoudestDb(), c.kind->loudLow);
        EXPECT_LE(m.LoudestDb(), c.kind->loudHigh);
        EXPECT_LT(std::fabs(m.dc), 0.001) << "DC offset under -60 dBFS";
        EXPECT_LT(std::fabs(out[0]), 0.05f) << "starts out of silence";
        EXPECT_LE(m.startLevel, c.kind->startMost);
        EXPECT_LT(m.endLevel, 0.001) << "fades into silence";
        EXPECT_GE(m.flatness, c.kind->flatLeast);
        EXPECT_LT(m.highShare, 0.02) << "no harsh top end";
        if (c.kind == &kShot) {
            quietestShot = std::min(quietestShot, m.LoudestDb());
            loudestShot = std::max(loudestShot, m.LoudestDb());
            EXPECT_GT(m.centroidHz, 2000) << "a shot cracks";
        } else {
            loudestOther = std::max(loudestOther, m.LoudestDb());
            if (c.kind != &kHit) loudestBelowHits = std::max(loudestBelowHits, m.LoudestDb());
        }
    }
    EXPECT_GT(loudestShot, loudestOther + 1) << "the guns are the loudest thing in the game";
    EXPECT_GT(quietestShot, loudestBelowHits + 3) << "every shot stands above the reloads and the interface";
}

TEST_F(SoundLevelsTest, TheMusicRunsWellUnderTheEffectsEvenWithItsVolumeAtFull) {
    double quietestShot = 0;
    for (const Case& c : kCases)
        if (c.kind == &kShot) quietestShot = std::min(quietestShot, Measure(check->Effect(c.effect)).LoudestDb());
    // As the scene sets it (-6 dB on the music group), then with the music parameter at 0 dB.
    struct Setting { const char* what; bool full; double under; };
    for (const Setting s : {Setting{"as the scene sets it", false, 10}, Setting{"music at 0 dB", true, 4}}) {
        SCOPED_TRACE(s.what);
        if (s.full) AudioManager::instance.Get()->SetSoundVolume(0);
        const std::vector<float> out = check->Music(0);
        const SoundLevels m = Measure(out);
        EXPECT_NEAR(m.seconds, game::GameSounds::Make(game::GameSounds::Sound::MusicLoop)->Length(), 1e-3);
        EXPECT_LT(m.LoudestDb(), quietestShot - s.under);
        EXPECT_LT(m.RmsDb(), -18);
        EXPECT_LT(std::fabs(m.dc), 0.001);
        EXPECT_EQ(check->LimiterGain(), 1.0f);
    }
}

TEST_F(SoundLevelsTest, TheBusiestMomentOfAFightStaysUnderFullScaleThroughTheLimiter) {
    // Both volumes at 0 dB: the loudest the settings allow without boosting.
    AudioManager::instance.Get()->SetSoundVolume(0);
    AudioManager::instance.Get()->SetEffectVolume(0);
    const std::vector<float> out = check->Firefight();
    const SoundLevels m = Measure(out);
    EXPECT_NEAR(m.seconds, SoundCheck::kFirefightSeconds, 1e-3);
    for (float s : out) ASSERT_TRUE(std::isfinite(s));
    EXPECT_LE(m.peak, engine::SoftwareMixer::kCeiling);
    EXPECT_LT(m.peak, 1.0);
    // The sum does go over (the limiter earns its place), but is not squashed flat.
    EXPECT_LT(check->LimiterGain(), 1.0f);
    EXPECT_GT(SoundLevels::Decibels(check->LimiterGain()), -9.0);
    EXPECT_GT(m.LoudestDb(), -8) << "the fight is loud";
    EXPECT_LT(std::fabs(m.dc), 0.005);
}
