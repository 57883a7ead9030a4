/*
 * Drives the ad service in frames of 1/60 s and checks what the game is told and sees. A test asks
 * Advertising for an ad, steps the engine until the local provider has one ready, shows it, then
 * steps on or presses skip; the outcome arrives as an event that AdFixture writes to a journal.
 * AdCard builds on that with a game canvas and taps, to test the card on screen. A load takes
 * between 0.5 and 1.1 s, hence the Run(1.1f) that follows the loads.
 */
#include "engine/services/Advertising.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/services/LocalAdProvider.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

using engine::Advertising;
using engine::LocalAdProvider;
using Event = engine::Advertising::Event;

// An engine with the ad service initialised and every event written to a journal.
class AdFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ads = &engine.GetSystem<Advertising>();
        ads->Initialize();
        // Fetched after Initialize. The tests use it to see which ad is on show, to press skip and
        // to change the mode.
        local = ads->Local();
        ASSERT_NE(local, nullptr);
        for (auto [event, name] : {std::pair{Event::RewardedAdCompleted, "completed"},
                                   std::pair{Event::RewardedAdSkipped, "skipped"},
                                   std::pair{Event::InterstitialAdCompleted, "interstitial"}}) {
            // The name is captured as a std::string so that the parts can be joined with +. A
            // rewarded ad watched to its end is written as "completed:local:rewarded".
            ads->Subscribe(event, [this, name = std::string(name)](const std::string& network, const std::string& location) {
                journal.push_back(name + ":" + network + ":" + location);
            });
        }
    }
    void Run(float seconds) {
        // Works in whole frames: Run(0.5f) makes about 30 steps, and rounding in the float sum can
        // add one. The tests therefore keep a margin of about 0.1 s around the limits they check.
        for (float t = 0; t < seconds; t += 1.0f / 60) engine.Step(1.0f / 60);
    }

    // Declared before engine, so it is there to catch what the engine logs from its start until
    // its end.
    test::LogCapture log;
    engine::Engine engine;
    Advertising* ads = nullptr;
    LocalAdProvider* local = nullptr;
    std::vector<std::string> journal;
};

TEST_F(AdFixture, ARewardedAdIsReadyAfterItsLoadAndCompletesWhenWatchedToTheEnd) {
    EXPECT_FALSE(ads->IsRewardedAdReady());
    ads->LoadRewardedAd();
    Run(0.5f);
    EXPECT_FALSE(ads->IsRewardedAdReady());
    // Together with the 0.5 s before, 1.1 s have passed since the load was asked for.
    Run(0.6f);
    ASSERT_TRUE(ads->IsRewardedAdReady());

    ads->ShowRewardedAd();
    ASSERT_NE(local->Showing(), nullptr);
    EXPECT_EQ(local->Showing()->kind, engine::AdKind::Rewarded);
    EXPECT_FALSE(ads->IsRewardedAdReady());  // shown ads are used up
    // Stops 0.1 s short of the end; the next run goes 0.1 s past it, so the event has to fall
    // between the two checks.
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
    Run(0.5f);
    EXPECT_FALSE(local->Showing()->canSkip);
    // Pressing too early returns false and the ad plays on.
    EXPECT_FALSE(local->PressSkip());
    // A whole skipAfterSeconds on top of the 0.5 s already played is past the limit, whatever its
    // value.
    Run(local->GetSettings().skipAfterSeconds);
    EXPECT_TRUE(local->Showing()->canSkip);
    EXPECT_TRUE(local->PressSkip());
    EXPECT_EQ(journal, (std::vector<std::string>{"skipped:local:rewarded"}));
    // Well beyond the ad's length of about 5 s: an ad that was skipped must not report completion
    // later as well.
    Run(10);
    EXPECT_EQ(journal.size(), 1u);
}

TEST_F(AdFixture, TheModeDecidesWhetherAdsFillAndAreWatchedOrSkipped) {
    struct Case {
        LocalAdProvider::Mode mode;
        bool ready;
        std::vector<std::string> events;
    };
    // In Skip mode the ad ends as skipped by itself, with no call to PressSkip.
    const Case cases[] = {
        {LocalAdProvider::Mode::Complete, true, {"completed:local:rewarded"}},
        {LocalAdProvider::Mode::Skip, true, {"skipped:local:rewarded"}},
        {LocalAdProvider::Mode::NoFill, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        journal.clear();
        // Set before the load, because NoFill shows at that point: no ad becomes ready.
        local->SetMode(c.mode);
        ads->LoadRewardedAd();
        Run(1.1f);
        EXPECT_EQ(ads->IsRewardedAdReady(), c.ready);
        ads->ShowRewardedAd();
        // Longer than a rewarded ad, so the card is gone before the next mode begins.
        Run(6);
        EXPECT_EQ(journal, c.events);
    }
    EXPECT_EQ(log.Count({"ads", "no fill"}), 1);
    EXPECT_EQ(LocalAdProvider::ModeFromName("nofill"), LocalAdProvider::Mode::NoFill);
    EXPECT_EQ(LocalAdProvider::ModeFromName("skip"), LocalAdProvider::Mode::Skip);
    EXPECT_EQ(LocalAdProvider::ModeFromName("complete"), LocalAdProvider::Mode::Complete);
    // An unknown name gives an empty optional, not some default mode.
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
    // Scale 0 stops game time, while each step still brings 1/60 s of real time, which the load
    // and the ad go by.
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
    // Both kinds have to be ready at once, so that the second show is refused because of the ad on
    // screen and not for want of an ad.
    ads->LoadRewardedAd();
    Run(1.1f);
    ads->ShowInterstitialAd();
    ads->ShowRewardedAd();
    EXPECT_EQ(local->Showing()->kind, engine::AdKind::Interstitial);
    EXPECT_TRUE(ads->IsRewardedAdReady());  // still there for later
}

TEST_F(AdFixture, AHandlerThatUnsubscribesIsNotCalledAgain) {
    int calls = 0, id = 0;
    // id is captured by reference because Subscribe returns it only after the handler has been
    // made; by the time an event arrives it holds the right value.
    id = ads->Subscribe(Event::RewardedAdCompleted, [&](const std::string&, const std::string&) {
        ++calls;
        // Unsubscribes in the middle of the delivery, so the service has to cope with its handlers
        // changing while it calls them.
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

// What a game does every frame: steps, a game-time tween, a real-time delayed call and a routine.
class Clockwork : public engine::Component {
public:
    int updates = 0, fixedSteps = 0, routineWakes = 0;
    float tweened = 0;
    bool called = false;
    void Start() override {
        // Goes from 0 to 1 in one second of game time, so the value tells how far that clock has
        // come.
        engine::Tween::Value(0, 1, 1, [this](float v) { tweened = v; });
        // Due after 0.5 s, while the test shows the ad after 0.1 s, so the call is still
        // outstanding for the whole length of the ad.
        engine::Tween::DelayedCall(0.5f, [this] { called = true; });
        StartRoutine(Wake());
    }
    void Update() override { ++updates; }
    void FixedUpdate() override { ++fixedSteps; }
    engine::Routine Wake() {
        // The loop has no end of its own, but each round suspends at co_await and gives the frame
        // back.
        while (true) {
            co_await engine::WaitForRealSeconds{0.25f};
            ++routineWakes;
        }
    }
};

// The card is in front of the game: the game's clocks, steps, routines and tweens stand still
// until it ends, and then go on from where they stood.
TEST_F(AdFixture, WhileAnAdIsOnShowTheGameWaitsAndGoesOnWhereItStoodWhenTheAdEnds) {
    ads->LoadRewardedAd();
    Run(1.1f);
    auto* game = engine::GameObject::Create("Game")->AddComponent<Clockwork>();
    // Long enough for Start to run and the tween to move, yet short of the routine's first wake at
    // 0.25 s and the delayed call at 0.5 s.
    Run(0.1f);
    ads->ShowRewardedAd();
    ASSERT_NE(local->Showing(), nullptr);
    // Read after the ad is shown and before the next step, so these are the values the game has to
    // keep.
    const double gameTime = engine::Time::GameTime(), realTime = engine::Time::RealTime();
    const int updates = game->updates, fixedSteps = game->fixedSteps, wakes = game->routineWakes;
    const float tweened = game->tweened;
    ASSERT_GT(tweened, 0);

    Run(local->GetSettings().rewardedSeconds - 0.1f);
    ASSERT_NE(local->Showing(), nullptr);
    // The ad lasts about 5 s and 4.9 s of it have been run; 4.8 leaves a few frames of margin.
    EXPECT_GT(local->Showing()->elapsed, 4.8f) << "the card plays on real time";
    EXPECT_EQ(engine::Time::GameTime(), gameTime);
    // Even the real-time clock the game reads stands still; only the card's own elapsed time goes
    // on.
    EXPECT_EQ(engine::Time::RealTime(), realTime);
    EXPECT_EQ(game->updates, updates);
    EXPECT_EQ(game->fixedSteps, fixedSteps);
    EXPECT_EQ(game->routineWakes, wakes);
    EXPECT_EQ(game->tweened, tweened);
    EXPECT_FALSE(game->called);

    Run(0.2f);
    EXPECT_EQ(journal, (std::vector<std::string>{"completed:local:rewarded"}));
    EXPECT_GT(game->updates, updates);
    // About half of the 0.2 s just run still belonged to the ad. The clock may move by less than
    // that, and must not leap over the 5 s the card was up.
    EXPECT_LT(engine::Time::RealTime() - realTime, 0.2);
    Run(1.0f);
    EXPECT_TRUE(game->called);
    EXPECT_EQ(game->tweened, 1);
    // The game has had 0.1 s before the ad, about 0.1 s after it and now 1 s more. That is 1.2 s,
    // with room for wakes at 0.25, 0.5, 0.75 and 1.0.
    EXPECT_GE(game->routineWakes, wakes + 4);
}

// The card on screen: it covers the game, which takes no pointer while it shows; it counts down
// and offers its skip control once the skip is allowed; pressing it skips the ad.
class AdCard : public AdFixture {
protected:
    void SetUp() override {
        // Comes first, since it initialises the service and fills the ads pointer that the tests
        // use.
        AdFixture::SetUp();
        engine::GameObject* canvas = engine::GameObject::Create("Hud");
        canvas->AddComponent<engine::Canvas>();
        engine::GameObject* fire = engine::GameObject::Create("Fire", canvas);
        // Spreads the button so wide that a tap on the middle of the screen hits it unless
        // something lies on top.
        fire->AddComponent<engine::RectTransform>()->sizeDelta = {4000, 4000};
        fire->AddComponent<engine::Image>();
        fire->AddComponent<engine::Button>()->onClick.AddListener([this] { ++fireClicks; });
    }
    // Press and release go into separate steps so that they are seen as two events; the third step
    // leaves a frame for what the click sets off. A tap therefore costs 3/60 = 0.05 s of ad time.
    void Tap(glm::vec2 screen) {
        input.QueueTouchDown(0, screen);
        engine.Step(1.0f / 60);
        input.QueueTouchUp(0, screen);
        engine.Step(1.0f / 60);
        engine.Step(1.0f / 60);
    }
    static engine::GameObject* Part(const std::string& name) { return engine::GameObject::Find("/AdCard/Panel/" + name); }
    static std::string TextOf(const std::string& name) {
        const engine::GameObject* o = Part(name);
        const engine::Text* text = o ? o->GetComponentInChildren<engine::Text>() : nullptr;
        // A missing part gives "(none)", so a failed comparison prints that instead of crashing on
        // a null pointer.
        return text ? text->PlainText() : "(none)";
    }
    static glm::vec2 CentreOf(const std::string& name) {
        // Stays at (-1, -1), outside the screen, when there is no such part.
        glm::vec2 at(-1);
        if (const engine::GameObject* o = Part(name)) engine::EventSystem::ScreenCenterOf(*o, at);
        return at;
    }
    static bool Shown() {
        const engine::GameObject* card = engine::GameObject::Find("/AdCard");
        // The object may exist while it is inactive, so being found is not enough.
        return card && card->ActiveInHierarchy();
    }
    static glm::vec2 ScreenCentre() { return glm::vec2(engine::Screen::Width(), engine::Screen::Height()) * 0.5f; }

    // Members of the base class are built first, so the engine already exists when this reference
    // is taken.
    engine::InputSystem& input = engine::InputSystem::Get();
    int fireClicks = 0;
};

TEST_F(AdCard, TheCardCoversTheGameCountsDownAndItsSkipControlSkipsTheAd) {
    // Proves that the button does take taps before the card comes; without it, a count that stays
    // at 1 later would mean nothing.
    Tap(ScreenCentre());
    ASSERT_EQ(fireClicks, 1);
    ads->LoadRewardedAd();
    Run(1.1f);
    EXPECT_FALSE(Shown());
    ads->ShowRewardedAd();
    // One step brings the card up. About 4.98 s are then left, and the countdown rounds up to 5.
    engine.Step(1.0f / 60);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(TextOf("Countdown"), "Reward in 5 s");
    EXPECT_EQ(TextOf("Skip"), "Skip in 2");

    Tap(ScreenCentre());
    Tap(CentreOf("Skip"));
    EXPECT_EQ(fireClicks, 1) << "the game under the card takes no pointer";
    EXPECT_TRUE(journal.empty()) << "the skip control is not there yet";
    // One step, two taps of three steps each and this run make about 1.02 s, so 3.98 s are left
    // and the text reads 4.
    Run(0.9f);
    EXPECT_EQ(TextOf("Countdown"), "Reward in 4 s");

    // Some 1.6 s into the ad the skip is allowed, and the label drops its number.
    Run(0.6f);
    EXPECT_EQ(TextOf("Skip"), "Skip");
    Tap(CentreOf("Skip"));
    EXPECT_EQ(journal, (std::vector<std::string>{"skipped:local:rewarded"}));
    EXPECT_FALSE(Shown());
    EXPECT_EQ(fireClicks, 1);
    Tap(ScreenCentre());
    EXPECT_EQ(fireClicks, 2) << "the game has the pointer back";
}

// The card fits the screen at every aspect of a phone held sideways, and at 4:3.
TEST_F(AdCard, TheCardAndItsSkipControlFitTheScreenAtEveryAspect) {
    for (glm::ivec2 size : {glm::ivec2(1280, 720), glm::ivec2(800, 600), glm::ivec2(1680, 720), glm::ivec2(2400, 1080)}) {
        SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
        engine::Screen::SetResolution(size.x, size.y);
        journal.clear();
        ads->LoadInterstitialAd();
        Run(1.1f);
        ads->ShowInterstitialAd();
        // Past the moment when skipping is allowed but before the interstitial ends, with no more
        // than 1 s left for the countdown.
        Run(2);
        ASSERT_TRUE(Shown());
        const engine::GameObject* panel = engine::GameObject::Find("/AdCard/Panel");
        const engine::RectTransform* rect = panel->GetComponent<engine::RectTransform>();
        const float scale = panel->transform.LossyScale().x;
        // Size() is in the panel's own units; the world scale turns it into screen pixels, the
        // unit ScreenCenterOf gives, so that centre plus or minus half are the panel's edges.
        const glm::vec2 half = rect->Size() * scale * 0.5f;
        glm::vec2 centre;
        ASSERT_TRUE(engine::EventSystem::ScreenCenterOf(*panel, centre));
        EXPECT_GE(centre.x - half.x, 0);
        EXPECT_GE(centre.y - half.y, 0);
        EXPECT_LE(centre.x + half.x, float(size.x));
        EXPECT_LE(centre.y + half.y, float(size.y));
        EXPECT_GT(half.y * 2, float(size.y) * 0.5f) << "large enough to read";
        EXPECT_EQ(TextOf("Countdown"), "Ends in 1 s");
        // Skipping takes the card down, so the next screen size starts with no ad on show.
        Tap(CentreOf("Skip"));
        EXPECT_EQ(journal, (std::vector<std::string>{"interstitial:local:interstitial"}));
    }
}

TEST(Advertising, OperationsBeforeInitialisationAreIgnored) {
    engine::Engine engine;
    test::LogCapture log;
    auto& ads = engine.GetSystem<Advertising>();
    EXPECT_FALSE(ads.IsInitialized());
    ads.LoadRewardedAd();
    // 120 steps make 2 s, well over the time a load takes, so a request that had been accepted
    // would be ready by now.
    for (int i = 0; i < 120; ++i) engine.Step(1.0f / 60);
    EXPECT_FALSE(ads.IsRewardedAdReady());
    // The load call is what logs; asking whether an ad is ready adds no second line.
    EXPECT_EQ(log.Count({"ads", "before the service is initialised"}), 1);
    ads.Initialize();
    EXPECT_TRUE(ads.IsInitialized());
}

}  // namespace
