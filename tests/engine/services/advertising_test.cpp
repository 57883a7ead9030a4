/*
 * Takes ads through load, ready, show and finish or skip by stepping a real engine at 60 frames a
 * second against the local provider. The fixture initialises the service and subscribes handlers
 * that append "name:network:location" strings to a journal. The fixture tests then call
 * Advertising, let frames pass with Run, and compare the journal, the log or the ad on screen with
 * what should have happened. Nothing loads or ends unless frames are stepped, so an ad must be
 * given its loading time before it can be shown.
 */
#include "engine/services/Advertising.h"

#include "engine/core/Time.h"
#include "engine/services/LocalAdProvider.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

using engine::Advertising;
using engine::LocalAdProvider;
using Event = engine::Advertising::Event;

// An engine with the ad service initialised and every event written to a journal.
class AdFixture : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the bodies can use local
    // without checking it for null.
    void SetUp() override {
        ads = &engine.GetSystem<Advertising>();
        ads->Initialize();
        local = ads->Local();
        ASSERT_NE(local, nullptr);
        for (auto [event, name] : {std::pair{Event::RewardedAdCompleted, "completed"},
                                   std::pair{Event::RewardedAdSkipped, "skipped"},
                                   std::pair{Event::InterstitialAdCompleted, "interstitial"}}) {
            // The name is copied into a string the handler owns, since the handler outlives the
            // loop variables. The returned ids are dropped because these handlers stay subscribed
            // for the whole test.
            ads->Subscribe(event, [this, name = std::string(name)](const std::string& network, const std::string& location) {
                journal.push_back(name + ":" + network + ":" + location);
            });
        }
    }
    void Run(float seconds) {
        // Whole frames are stepped, so the time run is rounded up by as much as a frame: Run(0.5f)
        // takes 30 or 31 steps. The tests therefore keep about 0.1 s of margin around a limit.
        for (float t = 0; t < seconds; t += 1.0f / 60) engine.Step(1.0f / 60);
    }

    // Members are destroyed in reverse order, so the capture exists before the engine is built and
    // is still there while the engine shuts down.
    test::LogCapture log;
    engine::Engine engine;
    Advertising* ads = nullptr;
    LocalAdProvider* local = nullptr;
    std::vector<std::string> journal;
};

TEST_F(AdFixture, ARewardedAdIsReadyAfterItsLoadAndCompletesWhenWatchedToTheEnd) {
    EXPECT_FALSE(ads->IsRewardedAdReady());
    ads->LoadRewardedAd();
    // Half a second is too short for the load and 1.1 s in total is enough, which is why the other
    // tests wait 1.1 s after asking for an ad.
    Run(0.5f);
    EXPECT_FALSE(ads->IsRewardedAdReady());
    Run(0.6f);
    ASSERT_TRUE(ads->IsRewardedAdReady());

    ads->ShowRewardedAd();
    ASSERT_NE(local->Showing(), nullptr);
    EXPECT_EQ(local->Showing()->kind, engine::AdKind::Rewarded);
    EXPECT_FALSE(ads->IsRewardedAdReady());  // shown ads are used up
    // Stops 0.1 s before the ad's end, where no event may have fired yet; the 0.2 s that follow
    // carry it past the end.
    Run(local->GetSettings().rewardedSeconds - 0.1f);
    EXPECT_TRUE(journal.empty());
    Run(0.2f);
    EXPECT_EQ(journal, (std::vector<std::string>{"completed:local:rewarded"}));
    EXPECT_EQ(local->Showing(), nullptr);
}

TEST_F(AdFixture, TheSkipControlAppearsAfterAMomentAndSkippingGrantsNothing) {
    ads->LoadRewardedAd();
    Run(1.1f);
    ads->ShowRewardedAd();
    // The control must still be hidden at 0.5 s, so this relies on skipAfterSeconds being longer
    // than that. A press now returns false and leaves the ad running.
    Run(0.5f);
    EXPECT_FALSE(local->Showing()->canSkip);
    EXPECT_FALSE(local->PressSkip());
    Run(local->GetSettings().skipAfterSeconds);
    EXPECT_TRUE(local->Showing()->canSkip);
    EXPECT_TRUE(local->PressSkip());
    EXPECT_EQ(journal, (std::vector<std::string>{"skipped:local:rewarded"}));
    // Runs on well after the skip to show that the ad's normal end does not add a "completed"
    // entry later.
    Run(10);
    EXPECT_EQ(journal.size(), 1u);
}

TEST_F(AdFixture, TheModeDecidesWhetherAdsFillAndAreWatchedOrSkipped) {
    struct Case {
        LocalAdProvider::Mode mode;
        bool ready;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {LocalAdProvider::Mode::Complete, true, {"completed:local:rewarded"}},
        {LocalAdProvider::Mode::Skip, true, {"skipped:local:rewarded"}},
        {LocalAdProvider::Mode::NoFill, false, {}},
    };
    for (const Case& c : cases) {
        // A scoped enum cannot be streamed into the trace, hence the cast.
        SCOPED_TRACE(int(c.mode));
        // The cases share one engine and one journal, so entries of the case before would
        // otherwise be compared again.
        journal.clear();
        local->SetMode(c.mode);
        ads->LoadRewardedAd();
        Run(1.1f);
        EXPECT_EQ(ads->IsRewardedAdReady(), c.ready);
        // In NoFill mode this is called with nothing ready and must produce no event. In Skip mode
        // the skip arrives without a call to PressSkip.
        ads->ShowRewardedAd();
        Run(6);
        EXPECT_EQ(journal, c.events);
    }
    // The count covers the three cases together, so the modes that do fill must not add such a
    // line.
    EXPECT_EQ(log.Count({"ads", "no fill"}), 1);
    EXPECT_EQ(LocalAdProvider::ModeFromName("nofill"), LocalAdProvider::Mode::NoFill);
    EXPECT_EQ(LocalAdProvider::ModeFromName("skip"), LocalAdProvider::Mode::Skip);
    EXPECT_EQ(LocalAdProvider::ModeFromName("complete"), LocalAdProvider::Mode::Complete);
    // An unknown name gives an empty optional, not a default mode.
    EXPECT_FALSE(LocalAdProvider::ModeFromName("always").has_value());
}

TEST_F(AdFixture, TheFirstInterstitialLoadsOnItsOwnAndEndsWithItsCompletedEvent) {
    Run(1.1f);
    ASSERT_TRUE(ads->IsInterstitialAdReady());
    ads->ShowInterstitialAd();
    Run(local->GetSettings().interstitialSeconds + 0.1f);
    EXPECT_EQ(journal, (std::vector<std::string>{"interstitial:local:interstitial"}));
    // No second one until asked for; a skipped interstitial also reports completion.
    Run(2);
    EXPECT_FALSE(ads->IsInterstitialAdReady());
    ads->LoadInterstitialAd();
    Run(1.1f);
    ads->ShowInterstitialAd();
    Run(local->GetSettings().skipAfterSeconds + 0.1f);
    EXPECT_TRUE(local->PressSkip());
    EXPECT_EQ(journal.size(), 2u);
    EXPECT_EQ(journal.back(), "interstitial:local:interstitial");
}

TEST_F(AdFixture, AdsPlayOnRealTimeWhileTheGameIsPaused) {
    // Scaled game time stands still from here on, while Step still receives 1/60 s a frame. An ad
    // timed on scaled time would never load or end.
    engine::Time::SetTimeScale(0);
    ads->LoadRewardedAd();
    Run(1.1f);
    ads->ShowRewardedAd();
    Run(local->GetSettings().rewardedSeconds + 0.1f);
    EXPECT_EQ(journal, (std::vector<std::string>{"completed:local:rewarded"}));
}

TEST_F(AdFixture, ShowingWithoutAReadyAdOrOverAnotherDoesNothing) {
    ads->ShowRewardedAd();
    EXPECT_EQ(local->Showing(), nullptr);
    EXPECT_EQ(log.Count({"ads", "no rewarded ad"}), 1);

    Run(1.1f);  // the interstitial is ready
    ads->LoadRewardedAd();
    Run(1.1f);
    // Both ads are ready now. The interstitial takes the screen first, so the rewarded request is
    // refused and must not use up the loaded ad.
    ads->ShowInterstitialAd();
    ads->ShowRewardedAd();
    EXPECT_EQ(local->Showing()->kind, engine::AdKind::Interstitial);
    EXPECT_TRUE(ads->IsRewardedAdReady());  // still there for later
}

TEST_F(AdFixture, AHandlerThatUnsubscribesIsNotCalledAgain) {
    int calls = 0, id = 0;
    // The id is captured by reference because it is assigned only once Subscribe returns, before
    // the handler can run. The handler removes itself while its event is being delivered, so the
    // service has to cope with its list changing during delivery.
    id = ads->Subscribe(Event::RewardedAdCompleted, [&](const std::string&, const std::string&) {
        ++calls;
        ads->Unsubscribe(id);
    });
    for (int i = 0; i < 2; ++i) {
        ads->LoadRewardedAd();
        Run(1.1f);
        ads->ShowRewardedAd();
        Run(6);
    }
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(journal.size(), 2u);  // the fixture's handler stays
}

// Uses no fixture, since the fixture's SetUp would already have initialised the service.
TEST(Advertising, OperationsBeforeInitialisationAreIgnored) {
    engine::Engine engine;
    test::LogCapture log;
    auto& ads = engine.GetSystem<Advertising>();
    EXPECT_FALSE(ads.IsInitialized());
    ads.LoadRewardedAd();
    // 120 frames are two seconds, longer than a load takes, so an ad that is still not ready means
    // the request was dropped and not merely slow.
    for (int i = 0; i < 120; ++i) engine.Step(1.0f / 60);
    EXPECT_FALSE(ads.IsRewardedAdReady());
    EXPECT_EQ(log.Count({"ads", "before the service is initialised"}), 1);
    ads.Initialize();
    EXPECT_TRUE(ads.IsInitialized());
}

}  // namespace
