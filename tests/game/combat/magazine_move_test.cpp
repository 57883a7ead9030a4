#include "game/combat/MagazineMove.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/combat/ObjectPooler.h"
#include "game/progression/SaveManager.h"
#include "tests/support/HudScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

namespace {

using engine::GameObject;
using engine::Time;
using game::MagazineMove;
using game::SaveManager;
using test::HudScene;
using Weapon = MagazineMove::Weapon;

constexpr float kFrame = 1.0f / 60;
/// Pop 0.2 s, pause 0.8 s, flight 0.2 s; each next step starts on the frame after the last ends.
constexpr float kStillTravelling = 1.15f, kArrived = 1.3f;

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-2f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-2f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-2f) << what;
}

// The HUD laid out as the game scene lays it out: the heart row along the top left, the weapon bar
// at the bottom centre, pickup icons on the HUD root.
class PickupFlight : public ::testing::Test {
protected:
    PickupFlight() {
        for (size_t i = 0; i < hud.ui->hearts.size(); ++i) hud.ui->hearts[i]->transform.SetLocalPosition({-612 + 42.0f * float(i), 322, 0});
        hud.bar->transform().SetLocalPosition({0, -295, 0});
        for (int w = 0; w < game::Player::kWeaponCount; ++w) hud.Button(w).transform().SetLocalPosition({-240 + 120.0f * float(w), 0, 0});
        save = GameObject::Create("SaveManager")->AddComponent<SaveManager>([](SaveManager& m) { m.bullets = {6, 10, 20, 30, 2}; });
        HudScene::Run(0.3f);
    }

    GameObject& Root() { return hud.ui->gameObject(); }
    /// An icon placed on the HUD root at `at`, then woken as the pool wakes one.
    GameObject* Icon(Weapon weapon, bool small, glm::vec2 at) {
        GameObject* icon = GameObject::Create("Pickup", &Root());
        icon->SetActive(false);
        icon->AddComponent<MagazineMove>([&](MagazineMove& m) {
            m.weapon = weapon;
            m.isSmall = small;
        });
        icon->transform.SetLocalPosition({at, 0});
        icon->SetActive(true);
        return icon;
    }
    static int Index(Weapon w) { return int(w) - 1; }

    engine::Engine engine;
    HudScene hud;
    SaveManager* save = nullptr;
};

// Linear pop: halfway at 0.1 s (the scale, over 0.15 s, two thirds up), there at 0.2 s.
TEST_F(PickupFlight, TheIconPopsAcrossTheCentreLineAndAboveOrBelowTheMiddleByWhereItStarted) {
    struct Case {
        glm::vec2 from, to;
    };
    const Case cases[] = {
        {{-200, 300}, {30, -100}}, {{200, 100}, {-30, 100}}, {{0, 0}, {-30, 100}},
        {{-1, 250}, {30, -100}},   {{500, -340}, {-30, 100}}, {{10, 249}, {-30, 100}},
    };
    for (const Case& c : cases) {
        const std::string what = "from (" + std::to_string(c.from.x) + ", " + std::to_string(c.from.y) + ")";
        GameObject* icon = Icon(Weapon::M4, false, c.from);
        icon->transform.SetLocalScale(glm::vec3(0.8f));  // as moving it onto a scaled HUD would leave it
        HudScene::Run(0.1f);
        ExpectNear(icon->transform.LocalPosition(), glm::vec3((c.from + c.to) * 0.5f, 0), what + ", halfway");
        ExpectNear(icon->transform.LocalScale(), glm::vec3(1 + 0.5f * 0.1f / 0.15f), what + ", growing");
        HudScene::Run(0.1f);
        ExpectNear(icon->transform.LocalPosition(), glm::vec3(c.to, 0), what + ", popped");
        ExpectNear(icon->transform.LocalScale(), glm::vec3(1.5f), what + ", grown");
        HudScene::Run(0.7f);
        ExpectNear(icon->transform.LocalPosition(), glm::vec3(c.to, 0), what + ", pausing");
        icon->SetActive(false);
    }
}

// The rounds come on arrival at the weapon's button, and the button shows them; nothing while the
// icon travels.
TEST_F(PickupFlight, EachIconGrantsItsRoundsToItsWeaponOnlyWhenItReachesTheButton) {
    struct Case {
        Weapon weapon;
        bool small;
        int rounds;
    };
    const Case cases[] = {
        {Weapon::ShotGun, false, 12}, {Weapon::M4, false, 40}, {Weapon::Uzi, false, 80}, {Weapon::Bazooka, false, 6},
        {Weapon::ShotGun, true, 4},   {Weapon::M4, true, 12},  {Weapon::Uzi, true, 24},  {Weapon::Bazooka, true, 1},
    };
    for (const Case& c : cases) {
        const int k = Index(c.weapon);
        SCOPED_TRACE("weapon " + std::to_string(k) + (c.small ? " small" : " full"));
        const auto before = save->bullets;
        GameObject* icon = Icon(c.weapon, c.small, {-200, 300});
        HudScene::Run(kStillTravelling);
        EXPECT_TRUE(icon->ActiveSelf());
        EXPECT_EQ(save->bullets, before) << "nothing is counted while the icon travels";
        const glm::vec3 goal = hud.Button(k).transform().Position();
        EXPECT_GT(glm::distance(icon->transform.Position(), goal), 1.0f);
        EXPECT_LT(icon->transform.Position().y, 360 - 100) << "on its way down to the bar";

        HudScene::Run(kArrived - kStillTravelling);
        EXPECT_FALSE(icon->ActiveSelf()) << "back to the pool";
        ExpectNear(icon->transform.Position(), goal, "at the button");
        ExpectNear(icon->transform.LocalScale(), glm::vec3(0.8f), "shrunk");
        auto expected = before;
        expected[size_t(k)] += c.rounds;
        EXPECT_EQ(save->bullets, expected);
        HudScene::Run(0.3f);
        EXPECT_EQ(hud.Label(k), "x " + std::to_string(expected[size_t(k)])) << "the button is refreshed";
    }
}

// Rounds that would pass the largest count stop there rather than wrap round to a negative count.
TEST_F(PickupFlight, AGrantStopsAtTheLargestCount) {
    constexpr int kMost = std::numeric_limits<int>::max();
    for (const Weapon weapon : {Weapon::ShotGun, Weapon::Bazooka}) {
        const int k = Index(weapon);
        SCOPED_TRACE(k);
        save->bullets[size_t(k)] = kMost - 1;
        Icon(weapon, false, {-200, 300});
        HudScene::Run(kArrived);
        EXPECT_EQ(save->bullets[size_t(k)], kMost);
    }
}

TEST_F(PickupFlight, TheFirstBazookaIconOfTheGameShowsTheChangeWeaponHintOnArrivalAndLaterOnesDoNot) {
    for (bool firstSmall : {true, false}) {
        SCOPED_TRACE(firstSmall ? "small first" : "full first");
        save->firstGet = false;
        hud.ui->changeWeaponDesc->SetActive(false);
        Icon(Weapon::Bazooka, firstSmall, {300, -200});
        HudScene::Run(kStillTravelling);
        EXPECT_FALSE(hud.ui->changeWeaponDesc->ActiveSelf());
        EXPECT_FALSE(save->firstGet);
        HudScene::Run(kArrived - kStillTravelling);
        EXPECT_TRUE(hud.ui->changeWeaponDesc->ActiveSelf());
        EXPECT_TRUE(save->firstGet);

        hud.ui->changeWeaponDesc->SetActive(false);  // the next weapon choice hides it
        Icon(Weapon::Bazooka, !firstSmall, {300, -200});
        Icon(Weapon::Uzi, false, {300, -200});
        HudScene::Run(kArrived);
        EXPECT_FALSE(hud.ui->changeWeaponDesc->ActiveSelf());
        EXPECT_TRUE(save->firstGet);
    }
    EXPECT_EQ(save->bullets[4], 2 + 2 * (6 + 1));
}

// A health icon flies to the first unlit heart, or to the last of a full row, and lights it there.
TEST_F(PickupFlight, AHealthIconFliesToTheNextHeartAndLightsItOnArrival) {
    struct Case {
        int lit, goal;
    };
    for (const Case c : {Case{3, 3}, Case{10, 9}, Case{0, 0}, Case{9, 9}}) {
        SCOPED_TRACE(std::to_string(c.lit) + " hearts lit");
        for (int i = 0; i < 10; ++i) hud.ui->hearts[size_t(i)]->SetActive(i < c.lit);
        GameObject* icon = Icon(Weapon::HP, false, {-200, 300});
        HudScene::Run(kStillTravelling);
        EXPECT_EQ(hud.ActiveHearts(), c.lit);
        HudScene::Run(kArrived - kStillTravelling);
        EXPECT_FALSE(icon->ActiveSelf());
        ExpectNear(icon->transform.Position(), hud.ui->hearts[size_t(c.goal)]->transform.Position(), "at the heart");
        ExpectNear(icon->transform.LocalScale(), glm::vec3(0.6f), "shrunk");
        EXPECT_EQ(hud.ActiveHearts(), std::min(c.lit + 1, 10));
        EXPECT_TRUE(hud.ui->hearts[size_t(c.goal)]->ActiveSelf());
    }
    EXPECT_EQ(hud.ui->hearts.size(), 10u);
}

// The pop and the flight run on game time and the pause on real time.
TEST_F(PickupFlight, AtTimeScaleZeroThePopAndTheFlightStandStillButThePauseRunsOut) {
    const auto before = save->bullets;
    Time::SetTimeScale(0);
    GameObject* icon = Icon(Weapon::ShotGun, false, {-200, 300});
    HudScene::Run(2);
    ExpectNear(icon->transform.LocalPosition(), {-200, 300, 0}, "the pop waits");
    ExpectNear(icon->transform.LocalScale(), glm::vec3(1), "the pop waits");

    Time::SetTimeScale(1);
    HudScene::Run(0.25f);
    ExpectNear(icon->transform.LocalPosition(), {30, -100, 0}, "popped");
    Time::SetTimeScale(0);
    HudScene::Run(2);
    ExpectNear(icon->transform.LocalPosition(), {30, -100, 0}, "the flight waits");
    EXPECT_TRUE(icon->ActiveSelf());
    EXPECT_EQ(save->bullets, before);

    // The pause is over: the flight alone is left, not 0.8 s more of game time.
    Time::SetTimeScale(1);
    HudScene::Run(0.1f);
    EXPECT_LT(icon->transform.LocalPosition().y, -100) << "flying";
    HudScene::Run(0.15f);
    EXPECT_FALSE(icon->ActiveSelf());
    EXPECT_EQ(save->bullets[1], before[1] + 12);
}

// An icon taken from the pool is woken under the pool and only then moved onto the HUD at the
// source's screen point; a second request while the first flies gets a copy of the live icon.
TEST_F(PickupFlight, IconsFromThePoolPopFromWhereTheRequesterPutsThemAndEachGrantsOnItsOwnArrival) {
    engine::Scene& scene = engine.ActiveScene();
    GameObject* original = scene.CreateObject("GetSmallUzi", &scene.Templates());
    original->AddComponent<MagazineMove>([](MagazineMove& m) {
        m.weapon = Weapon::Uzi;
        m.isSmall = true;
    });
    game::ObjectPooler::instance.Reset();
    auto* pool = GameObject::Create("ObjectPooler")->AddComponent<game::ObjectPooler>([&](game::ObjectPooler& p) {
        p.pools.push_back({"getSmallUzi", engine::Handle(original)});
    });
    auto request = [&](glm::vec2 screen) {
        GameObject* icon = pool->GetSpawnFromPool("getSmallUzi", {0, 100, 0});
        icon->SetParent(&Root());
        icon->transform.SetPosition({screen, 0});
        return icon;
    };

    GameObject* first = request({440, 660});  // local (-200, 300)
    HudScene::Run(0.5f);
    GameObject* second = request({840, 460});  // local (200, 100), while the first pauses
    ASSERT_NE(second, first);
    HudScene::Run(0.25f);
    ExpectNear(first->transform.LocalPosition(), {30, -100, 0}, "first popped");
    ExpectNear(second->transform.LocalPosition(), {-30, 100, 0}, "second popped");

    HudScene::Run(kArrived - 0.75f);
    EXPECT_FALSE(first->ActiveSelf());
    EXPECT_TRUE(second->ActiveSelf());
    EXPECT_EQ(save->bullets[3], 30 + 24);
    HudScene::Run(0.6f);
    EXPECT_FALSE(second->ActiveSelf());
    EXPECT_EQ(save->bullets[3], 30 + 48);

    // Both are free again: the next request reuses the oldest and it flies afresh.
    GameObject* again = request({440, 60});  // local (-200, -300)
    EXPECT_EQ(again, first);
    HudScene::Run(0.25f);
    ExpectNear(again->transform.LocalPosition(), {30, 100, 0}, "popped again");
    HudScene::Run(kArrived - 0.25f);
    EXPECT_FALSE(again->ActiveSelf());
    EXPECT_EQ(save->bullets[3], 30 + 72);
}

// Deactivated on the way (the pool's DisableAll, the scene's reset), an icon grants nothing, and
// woken again it starts over from its new place.
TEST_F(PickupFlight, AnIconStoppedInFlightGrantsNothingAndWokenAgainStartsOver) {
    for (float stopAt : {0.1f, 0.6f, kStillTravelling}) {
        SCOPED_TRACE("stopped at " + std::to_string(stopAt) + " s");
        const auto before = save->bullets;
        GameObject* icon = Icon(Weapon::Bazooka, true, {-200, 300});
        HudScene::Run(stopAt);
        icon->SetActive(false);
        HudScene::Run(2);
        EXPECT_EQ(save->bullets, before);

        icon->transform.SetLocalPosition({200, 100, 0});
        icon->SetActive(true);
        HudScene::Run(kFrame);
        ExpectNear(icon->transform.LocalScale(), glm::vec3(1 + 0.5f * kFrame / 0.15f), "growing from 1");
        HudScene::Run(0.25f);
        ExpectNear(icon->transform.LocalPosition(), {-30, 100, 0}, "popped from its new place");
        HudScene::Run(kArrived - 0.25f);
        EXPECT_FALSE(icon->ActiveSelf());
        EXPECT_EQ(save->bullets[4], before[4] + 1);
    }
}

TEST_F(PickupFlight, IconsOfNoWeaponOrTheHandGunPopAndPauseAndThenStay) {
    for (Weapon w : {Weapon::None, Weapon::HandGun}) {
        const auto before = save->bullets;
        GameObject* icon = Icon(w, false, {-200, 300});
        HudScene::Run(3);
        EXPECT_TRUE(icon->ActiveSelf());
        ExpectNear(icon->transform.LocalPosition(), {30, -100, 0}, "stays popped");
        ExpectNear(icon->transform.LocalScale(), glm::vec3(1.5f), "stays grown");
        EXPECT_EQ(save->bullets, before);
        icon->SetActive(false);
    }
}

}  // namespace
