/*
 * Drives the HUD's five weapon buttons and checks what a press or a refresh does to the armed
 * weapon, the ammunition text, the badges and the buttons' looks. The fixture fills the save state
 * and lets the bar arm the hand gun; tests then act on buttons, run 0.3 s so that the animations
 * finish, and compare. The rounds in the save state decide the path: a button with rounds arms its
 * weapon, while a dry one other than the hand gun opens an offer. The last test steps its own
 * engine to watch an offer slide in.
 */
#include "game/combat/WeaponSelect.h"

#include "engine/core/Engine.h"
#include "game/combat/AdWeapon.h"
#include "game/combat/WeaponSelectParent.h"
#include "game/progression/SaveManager.h"
#include "tests/support/HudScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

using engine::GameObject;
using game::AdWithEMPro;
using game::Player;
using game::SaveManager;
using test::HudScene;

class WeaponBar : public ::testing::Test {
protected:
    WeaponBar() {
        // The five counts are indexed by weapon number; weapons 1 and 4 start dry.
        save = GameObject::Create("SaveManager")->AddComponent<SaveManager>([](SaveManager& m) { m.bullets = {6, 0, 24, 50, 0}; });
        // Set to something other than the hand gun, so that the bar's arming it can be seen.
        hud.player->weapon = Player::Weapon::M4;
        HudScene::Run(0.3f);  // the bar arms the hand gun before the first frame; its animation ends
    }

    void Press(int weapon) {
        hud.Button(weapon).SelectWeapon();
        HudScene::Run(0.3f);
    }
    /// The chosen look: grown, black picture, tinted background, framed by the border.
    void ExpectChosen(int w) {
        SCOPED_TRACE("button " + std::to_string(w) + " chosen");
        EXPECT_EQ(hud.Button(w).transform().LocalScale(), glm::vec3(1.05f));
        EXPECT_EQ(hud.Picture(w).color, glm::vec4(0, 0, 0, 1));
        EXPECT_EQ(hud.Background(w).color, glm::vec4(0.9f, 9, 0.2f, 0.3f));
        EXPECT_EQ(hud.border->Parent(), &hud.Button(w).gameObject());
        EXPECT_EQ(hud.border->transform.LocalPosition(), glm::vec3(0));
        EXPECT_EQ(hud.border->transform.LocalScale(), glm::vec3(1.1f)) << "the border keeps its own size under each button";
    }
    void ExpectNotChosen(int w) {
        SCOPED_TRACE("button " + std::to_string(w) + " not chosen");
        EXPECT_EQ(hud.Button(w).transform().LocalScale(), glm::vec3(0.9f));
        EXPECT_EQ(hud.Picture(w).color, glm::vec4(0.5f, 0.5f, 0.5f, 0.5f));
        EXPECT_EQ(hud.Background(w).color, HudScene::kButtonColor);
    }

    // Members are built in this order: the engine first, then the HUD scene that needs it.
    engine::Engine engine;
    HudScene hud;
    SaveManager* save = nullptr;
};

TEST_F(WeaponBar, BeforeTheFirstFrameTheBarArmsTheHandGunAndShowsTheOthersNotChosen) {
    EXPECT_EQ(hud.player->weapon, Player::Weapon::HandGun);
    ExpectChosen(0);
    for (int w = 1; w < 5; ++w) ExpectNotChosen(w);
    EXPECT_EQ(hud.ui->bulletText->text, "6");

    Press(3);
    EXPECT_EQ(hud.player->weapon, Player::Weapon::Uzi);
    ExpectChosen(3);
    ExpectNotChosen(0);
    EXPECT_EQ(hud.ui->bulletText->text, "50");
    EXPECT_EQ(hud.Label(3), "x 50");

    Press(3);  // again: the animation replays and the state stays
    EXPECT_EQ(hud.player->weapon, Player::Weapon::Uzi);
    ExpectChosen(3);
}

// A dry special weapon opens its own advertisement offer; the armed weapon, its look and the border
// stay. The hand gun never offers one.
TEST_F(WeaponBar, ADryWeaponOffersItsAdvertisementAndLeavesTheArmedWeaponAsItWas) {
    struct Case {
        int weapon;
        int armed;
        std::optional<AdWithEMPro::AdType> offer;
    };
    const Case cases[] = {
        {1, 3, AdWithEMPro::AdType::ShotGun},
        {2, 3, AdWithEMPro::AdType::Rifle},
        {3, 2, AdWithEMPro::AdType::Uzi},
        {4, 2, AdWithEMPro::AdType::Bazooka},
        {0, 2, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weapon);
        // All cases share one scene, so the counts are refilled first; the case's weapon is
        // emptied only after another one is armed.
        save->bullets = {6, 10, 24, 50, 6};
        Press(c.armed);
        save->bullets[size_t(c.weapon)] = 0;
        hud.ui->changeWeaponDesc->SetActive(true);
        // Heal belongs to none of the five buttons, so it marks the type as untouched: a dry
        // special weapon must replace it, the hand gun must leave it.
        hud.ads->adType = AdWithEMPro::AdType::Heal;

        Press(c.weapon);
        EXPECT_FALSE(hud.ui->changeWeaponDesc->ActiveSelf());
        if (c.offer) {
            EXPECT_EQ(hud.ads->adType, *c.offer);
            EXPECT_EQ(int(hud.player->weapon), c.armed);
            ExpectChosen(c.armed);
            ExpectNotChosen(c.weapon);
            if (hud.Provider().Showing()) HudScene::Run(5.1f);  // the ad's card holds the game until it ends
        } else {
            EXPECT_EQ(hud.ads->adType, AdWithEMPro::AdType::Heal);
            EXPECT_EQ(hud.player->weapon, Player::Weapon::HandGun);
            ExpectChosen(0);
        }
    }
}

// The HUD's ammunition text follows the button refreshed last, chosen or not; a special weapon's
// badge shows while its count is not above 0.
TEST_F(WeaponBar, ARefreshRewritesTheAmmunitionTextAndShowsTheBadgeAtNoRounds) {
    struct Case {
        int rounds;
        bool badge;
    };
    const Case cases[] = {{0, true}, {1, false}, {-1, true}, {240, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rounds);
        save->bullets[2] = c.rounds;
        hud.Button(2).Refresh();
        HudScene::Run(0.3f);
        EXPECT_EQ(hud.ui->bulletText->text, std::to_string(c.rounds));
        EXPECT_EQ(hud.Label(2), "x " + std::to_string(c.rounds));
        EXPECT_EQ(hud.Badge(2).ActiveSelf(), c.badge);
    }
    EXPECT_EQ(hud.player->weapon, Player::Weapon::HandGun) << "a refresh arms nothing";

    // Digits not yet revealed are scrambled.
    save->bullets[2] = 120;
    hud.Button(2).Refresh();
    // One frame into the reveal. The text already has the three places of 120, and since the
    // hidden digits are arbitrary the test asks only for digits.
    HudScene::Run(1.0f / 60);
    const std::string& shown = hud.ui->bulletText->text;
    EXPECT_EQ(shown.size(), 3u);
    EXPECT_TRUE(std::all_of(shown.begin(), shown.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) << shown;

    // The hand gun's button has no count label and no badge of its own.
    save->bullets[0] = 0;
    hud.Button(0).Refresh();
    HudScene::Run(0.3f);
    EXPECT_EQ(hud.ui->bulletText->text, "0");
    EXPECT_EQ(hud.Label(0), "");
    EXPECT_TRUE(hud.Badge(0).ActiveSelf());
}

TEST_F(WeaponBar, APressWhileAnotherButtonsAnimationRunsLeavesOnlyTheLatestChosen) {
    hud.Button(2).SelectWeapon();
    // One frame in, button 2's animation is still under way; left running, it could go on to give
    // its button the chosen look after button 3 was pressed.
    HudScene::Run(1.0f / 60);
    hud.Button(3).SelectWeapon();
    HudScene::Run(0.3f);
    ExpectChosen(3);
    ExpectNotChosen(2);
}

TEST(AdWeapon, EveryShowingSlidesInFromTheRightAndOvershootsItsPlace) {
    engine::Engine engine;
    GameObject* offer = GameObject::Create("Offer");
    offer->transform.SetLocalPosition({100, 50, 0});
    // Off before the component is added, so that both showings below go through SetActive(true).
    offer->SetActive(false);
    offer->AddComponent<game::AdWeapon>();
    for (int showing = 0; showing < 2; ++showing) {
        SCOPED_TRACE(showing);
        offer->SetActive(true);
        // The first showing ends at x 475, yet the second must start from 850 again, so the start
        // cannot be an offset from wherever the offer was left.
        EXPECT_EQ(offer->transform.LocalPosition(), glm::vec3(850, 50, 0));
        float least = 850;
        for (int frame = 0; frame < 30; ++frame) {
            engine.Step(1.0f / 60);
            // The slide goes from right to left, so an overshoot shows as an x below the resting
            // 475 at some frame of the half second.
            least = std::min(least, offer->transform.LocalPosition().x);
        }
        EXPECT_LT(least, 475) << "the slide overshoots";
        EXPECT_FLOAT_EQ(offer->transform.LocalPosition().x, 475);
        EXPECT_EQ(offer->transform.LocalPosition().y, 50);
        offer->SetActive(false);
    }
}

}  // namespace
