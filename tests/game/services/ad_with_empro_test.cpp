/*
 * Drives the ad gateway inside a running HUD scene and checks what an ad's outcome does to
 * bullets, hearts, events, labels and alerts. A test either makes a request and steps frames until
 * the card ends, or writes adType and calls GiveReward itself, which needs no ad. Both ways meet
 * in adType, which holds the latest request and decides the reward. Time moves only through
 * HudScene::Run, so a request made before WaitForAd finds nothing loaded.
 */
#include "game/services/AdWithEMPro.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "game/progression/SaveManager.h"
#include "tests/support/HudScene.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using engine::Alert;
using engine::GameObject;
using engine::LocalAdProvider;
using game::AdWithEMPro;
using game::SaveManager;
using test::HudScene;

/// The local ads load in 1 s; a rewarded card lasts 5 s and can be skipped after 1.5 s.
class Ads : public ::testing::Test {
protected:
    // The members are constructed before this body runs, so the engine and the HUD already exist
    // here. The language is set before the first frame the fixture steps. Slots 1 and 3 start at 0
    // bullets, which is why tapping those two weapon buttons asks for an ad.
    explicit Ads(engine::Application::Language device = engine::Application::Language::English) {
        engine::Application::SetSystemLanguage(device);
        save = GameObject::Create("SaveManager")->AddComponent<SaveManager>([](SaveManager& m) { m.bullets = {6, 0, 5, 0, 2}; });
        HudScene::Run(1.0f / 60);
    }
    // The extra 0.1 s carries the run past the 1 s load instead of ending on its boundary.
    void WaitForAd() { HudScene::Run(1.1f); }
    // Null while no alert was shown, so callers assert on it before dereferencing.
    const Alert* LastAlert() { return hud.Alerts().empty() ? nullptr : &hud.Alerts().back(); }

    // Declared before the HUD scene, so it is constructed first and destroyed last.
    engine::Engine engine;
    HudScene hud;
    SaveManager* save = nullptr;
};

const Alert kNoAdsEnglish{"No ads available", "Waiting for new ads. Please retry after a while", "OK"};

// Tapping the empty shotgun shows an ad; tapping the empty Uzi while it plays asks for the Uzi's
// reward instead: the ad watched to the end grants what was asked for last.
TEST_F(Ads, TheRewardOfTheLatestRequestIsGrantedWhenTheAdCompletes) {
    WaitForAd();
    hud.Button(1).SelectWeapon();
    ASSERT_NE(hud.Provider().Showing(), nullptr);
    EXPECT_TRUE(hud.Alerts().empty());
    // The card already open belongs to the shotgun. This request cannot open another, yet it still
    // overwrites adType.
    hud.Button(3).SelectWeapon();
    EXPECT_EQ(hud.ads->adType, AdWithEMPro::AdType::Uzi);
    ASSERT_NE(LastAlert(), nullptr);
    EXPECT_EQ(*LastAlert(), kNoAdsEnglish) << "no second ad is ready while one plays";

    // The 5 s card ends inside this run, and the remaining 0.3 s leaves frames for the reward to
    // reach the label.
    HudScene::Run(5.3f);
    EXPECT_EQ(hud.Provider().Showing(), nullptr);
    // Slot 3 goes from 0 to 240, while slot 1 stays at 0 although the ad was opened for it.
    EXPECT_EQ(save->bullets, (std::array<int, 5>{6, 0, 5, 240, 2}));
    EXPECT_EQ(hud.Events("get_machinegun"), 1);
    EXPECT_EQ(hud.Events("get_shotgun"), 0);
    EXPECT_EQ(hud.Label(3), "x 240");
    EXPECT_FALSE(hud.Badge(3).ActiveSelf());
    EXPECT_EQ(hud.ui->bulletText->text, "240");
    EXPECT_EQ(hud.player->weapon, game::Player::Weapon::HandGun) << "the player presses again to arm it";
    WaitForAd();
    EXPECT_TRUE(engine.GetSystem<engine::Advertising>().IsRewardedAdReady()) << "the next ad is loaded";
}

// "AD Full HP" and the defeat screen's retry: the player sees the card and the game waits for it
// (the stage timer leaves the ad out); the reward comes when the card ends.
TEST_F(Ads, TheGameWaitsBehindTheHealAndRetryCardsAndTheRewardComesWhenTheCardEnds) {
    using Request = void (AdWithEMPro::*)();
    for (auto [request, hearts] : {std::pair<Request, int>{&AdWithEMPro::Heal, 10}, std::pair<Request, int>{&AdWithEMPro::Retry, 5}}) {
        SCOPED_TRACE(hearts);
        // Two hearts differ from both expected results, 10 and 5, so a reward that does nothing
        // cannot pass.
        for (size_t i = 0; i < hud.ui->hearts.size(); ++i) hud.ui->hearts[i]->SetActive(i < 2);
        save->timer = 0;
        // Restarting the routine puts its first tick one second from here in both rounds. After
        // the 1.1 s wait the timer therefore reads 1, with about 0.1 s gone towards the next tick.
        save->StopRoutine("StartTimer");
        save->StartRoutine(save->StartTimer(), "StartTimer");
        WaitForAd();
        ASSERT_EQ(save->timer, 1);
        (hud.ads->*request)();
        HudScene::Run(1.0f / 60);
        const GameObject* card = GameObject::Find("/AdCard");
        ASSERT_TRUE(card && card->ActiveInHierarchy());

        // With the single frame before it this makes about 4.82 s, just short of the card's 5 s. A
        // timer that counted the ad would have passed 1 by now.
        HudScene::Run(4.8f);
        EXPECT_EQ(save->timer, 1) << "the clear time leaves the ad out";
        EXPECT_EQ(hud.ActiveHearts(), 2);
        HudScene::Run(0.3f);
        EXPECT_EQ(hud.Provider().Showing(), nullptr);
        EXPECT_EQ(hud.ActiveHearts(), hearts);
        // Counted game time is about 1.1 s before the card, 0.1 s after it and 1.0 s here. That
        // makes 2.2 s, so exactly one more tick is due.
        HudScene::Run(1.0f);
        EXPECT_EQ(save->timer, 2);
    }
}

TEST_F(Ads, AWeaponRewardAddsItsRoundsToWhatIsLeftAndSendsItsEvent) {
    struct Case {
        AdWithEMPro::AdType reward;
        int weapon;
        int rounds;
        const char* event;
    };
    const Case cases[] = {
        {AdWithEMPro::AdType::ShotGun, 1, 36, "get_shotgun"},
        {AdWithEMPro::AdType::Rifle, 2, 120, "get_rifle"},
        {AdWithEMPro::AdType::Uzi, 3, 240, "get_machinegun"},
        {AdWithEMPro::AdType::Bazooka, 4, 18, "get_bazooka"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        save->bullets = {4, 3, 5, 7, 2};
        // The expectation starts as a copy, so the other four slots are checked as unchanged too.
        // For the rifle, slot 2 goes from 5 to 5 + 120 = 125 and its label reads "x 125".
        std::array<int, 5> expected = save->bullets;
        expected[size_t(c.weapon)] += c.rounds;
        hud.ads->adType = c.reward;
        hud.ads->GiveReward();
        HudScene::Run(0.3f);
        EXPECT_EQ(save->bullets, expected);
        EXPECT_EQ(hud.Events(c.event), 1);
        EXPECT_EQ(hud.Label(c.weapon), "x " + std::to_string(expected[size_t(c.weapon)]));
    }
}

TEST_F(Ads, AWeaponRewardStopsAtTheLargestCount) {
    constexpr int kMost = std::numeric_limits<int>::max();
    // Only 5 of the 240 rounds fit. A plain int addition would overflow, so the count has to stop
    // at the limit.
    save->bullets[3] = kMost - 5;
    hud.ads->adType = AdWithEMPro::AdType::Uzi;
    hud.ads->GiveReward();
    EXPECT_EQ(save->bullets[3], kMost);
}

TEST_F(Ads, TheHealAndRetryRewardsHideTheHealButtonAndSendTheirEvents) {
    for (auto [reward, event] : {std::pair{AdWithEMPro::AdType::Heal, "get_heal"}, std::pair{AdWithEMPro::AdType::Retry, "get_retry"}}) {
        SCOPED_TRACE(event);
        // Shown again in each round, otherwise the second round would find the button already
        // hidden by the first.
        hud.ui->healAd->SetActive(true);
        hud.ads->adType = reward;
        hud.ads->GiveReward();
        EXPECT_FALSE(hud.ui->healAd->ActiveSelf());
        EXPECT_EQ(hud.Events(event), 1);
        EXPECT_EQ(save->bullets, (std::array<int, 5>{6, 0, 5, 0, 2}));
    }
}

// Needs the player's health operations: the heal restores every heart, the retry leaves five.
TEST_F(Ads, TheHealRewardRestoresEveryHeartAndTheRetryRewardLeavesFive) {
    for (auto [reward, hearts] : {std::pair{AdWithEMPro::AdType::Heal, 10}, std::pair{AdWithEMPro::AdType::Retry, 5}}) {
        SCOPED_TRACE(hearts);
        for (size_t i = 0; i < hud.ui->hearts.size(); ++i) hud.ui->hearts[i]->SetActive(i < 2);
        hud.ads->adType = reward;
        hud.ads->GiveReward();
        HudScene::Run(0.1f);
        EXPECT_EQ(hud.ActiveHearts(), hearts);
    }
}

TEST_F(Ads, ASkippedAdGrantsNothingSaysSoAndLoadsTheNext) {
    // In this mode the card is skipped as soon as that is allowed, at 1.5 s, so the 1.6 s run
    // below covers it.
    hud.Provider().SetMode(LocalAdProvider::Mode::Skip);
    WaitForAd();
    hud.ui->healAd->SetActive(true);
    hud.ads->Heal();
    ASSERT_NE(hud.Provider().Showing(), nullptr);
    HudScene::Run(1.6f);
    EXPECT_EQ(hud.Provider().Showing(), nullptr);
    ASSERT_NE(LastAlert(), nullptr);
    EXPECT_EQ(*LastAlert(), (Alert{"No Reward", "Ad Skip", "OK"}));
    EXPECT_TRUE(hud.ui->healAd->ActiveSelf());
    EXPECT_EQ(hud.Events("get_heal"), 0);
    WaitForAd();
    EXPECT_TRUE(engine.GetSystem<engine::Advertising>().IsRewardedAdReady());
}

TEST_F(Ads, OnlyAnEnabledGatewayHearsTheAdsEnd) {
    WaitForAd();
    hud.ads->Uzi();
    // The card keeps playing while the gateway is off. Its end is missed, so there is no reward
    // and no load of the next ad either.
    hud.ads->gameObject().SetActive(false);
    HudScene::Run(5.3f);
    EXPECT_EQ(save->bullets[3], 0);

    hud.ads->gameObject().SetActive(true);
    hud.ads->Uzi();  // nothing loaded since: a load is asked for
    WaitForAd();
    hud.ads->Uzi();
    HudScene::Run(5.3f);
    // 240 and not 480: the ad whose end was missed is not paid later, and switching the gateway
    // back on does not make it hear one end twice.
    EXPECT_EQ(save->bullets[3], 240) << "granted once";
}

TEST_F(Ads, AnInterstitialIsShownOnlyWhenReadyAndTheNextIsLoadedWhenItEnds) {
    // Just one frame has passed since the start, so the load is not finished. Unlike a rewarded
    // request, this one stays silent, as the empty alert list at the end confirms.
    hud.ads->ShowInterstitialAd();
    EXPECT_EQ(hud.Provider().Showing(), nullptr);
    WaitForAd();
    hud.ads->ShowInterstitialAd();
    ASSERT_NE(hud.Provider().Showing(), nullptr);
    EXPECT_EQ(hud.Provider().Showing()->kind, engine::AdKind::Interstitial);
    HudScene::Run(3.1f);
    EXPECT_EQ(hud.Provider().Showing(), nullptr);
    WaitForAd();
    EXPECT_TRUE(engine.GetSystem<engine::Advertising>().IsInterstitialAdReady());
    EXPECT_TRUE(hud.Alerts().empty());
}

// Korean devices read Korean; every other language, Japanese included, reads English.
class AdsInLanguage : public Ads, public ::testing::WithParamInterface<std::pair<engine::Application::Language, Alert>> {
protected:
    // GetParam is static, so it can be read here before the WithParamInterface base is
    // constructed.
    AdsInLanguage() : Ads(GetParam().first) {}
};

TEST_P(AdsInLanguage, NoReadyAdAsksForOneAndSaysSoInTheGamesLanguage) {
    // With no ad ever filled, the request can only end in the alert. The requested type is
    // recorded all the same.
    hud.Provider().SetMode(LocalAdProvider::Mode::NoFill);
    hud.ads->Retry();
    ASSERT_EQ(hud.Alerts().size(), 1u);
    EXPECT_EQ(hud.Alerts().back(), GetParam().second);
    EXPECT_EQ(hud.ads->adType, AdWithEMPro::AdType::Retry);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, AdsInLanguage,
    ::testing::Values(std::pair{engine::Application::Language::Korean,
                                Alert{"광고 준비중", "리워드 광고를 불러오는 중입니다. 잠시후 다시 시도해 주세요.", "OK"}},
                      std::pair{engine::Application::Language::English, kNoAdsEnglish},
                      std::pair{engine::Application::Language::Japanese, kNoAdsEnglish}));

}  // namespace
