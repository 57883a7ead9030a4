// The test range: every reference the player, the HUD manager and the weapon bar read is set, every
// control calls something, only controls catch the pointer, and it runs headless without a warning.

#include "engine/camera/ThirdPersonFollow.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/mesh/MeshRenderer.h"
#include "engine/physics/Collider.h"
#include "engine/render/Decal.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/SpriteLibrary.h"
#include "engine/ui/Text.h"
#include "engine/ui/ToggleSwitch.h"
#include "game/GameLayers.h"
#include "game/combat/ObjectPooler.h"
#include "game/combat/WeaponSelect.h"
#include "game/combat/WeaponSelectParent.h"
#include "game/player/CamRotation.h"
#include "game/player/Player.h"
#include "game/progression/SaveManager.h"
#include "game/ui/UIManager.h"
#include "tests/support/GameFixtures.h"
#include "tests/support/WarningFreeRun.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// FL_SOURCE_DIR comes from the build and is a string literal here, so it is wrapped in std::string
// before the + can join it to the rest. kRange is built from kContent, and constants in one file
// are initialised in the order they are written, so kContent has to stay first.
const std::string kContent = std::string(FL_SOURCE_DIR) + "/content";
const std::string kRange = kContent + "/scenes/test_range.json";

// Flattens the scene into one list with an explicit stack instead of recursion, so a deep
// hierarchy costs heap rather than call stack. Activity isn't filtered here: a caller that cares
// only about shown objects must test ActiveInHierarchy itself, as the pointer check below does.
std::vector<engine::GameObject*> AllObjects(engine::Scene& scene) {
    std::vector<engine::GameObject*> out, stack;
    for (engine::Transform* root : scene.Roots()) stack.push_back(&root->gameObject());
    while (!stack.empty()) {
        engine::GameObject* o = stack.back();
        stack.pop_back();
        out.push_back(o);
        // Children go on in order and come off in reverse, so a root A with children B and C is
        // listed as A, C, B. A parent still comes before its own descendants, but callers must not
        // rely on sibling order.
        for (int i = 0; i < o->ChildCount(); ++i) stack.push_back(o->GetChild(i));
    }
    return out;
}

// Each test gets a new fixture, hence its own engine and a freshly loaded scene, so one test's
// changes can't reach the next. No frame is stepped after the load: the tests read the references
// as the scene file leaves them.
class TestRangeScene : public ::testing::Test {
protected:
    void SetUp() override {
        // The content folder is set ahead of the load, so it is already in place while the scene
        // is being built.
        engine::Application::SetContentFolder(kContent);
        const engine::Status loaded = engine::SceneLoader::LoadFile(engine.ActiveScene(), kRange);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can assume a
        // loaded scene. The loader's own message is passed on as the reason.
        ASSERT_TRUE(loaded) << loaded.Message();
    }
    engine::Engine engine;
};

TEST_F(TestRangeScene, EveryReferenceOfTheHudAndTheWeaponBarIsSet) {
    game::UIManager* ui = game::UIManager::instance.Get();
    ASSERT_TRUE(ui);
    // Each reference is reduced to a bool as the table is built, paired with the name to print.
    // The rows are checked with EXPECT, so one run reports every unset reference. A reference
    // newly added to the HUD manager is covered only once it gets a row here.
    const std::pair<const char*, bool> references[] = {
        {"weaponSelectParent", bool(ui->weaponSelectParent)}, {"bulletText", bool(ui->bulletText)},
        {"bulletImg", bool(ui->bulletImg)},                   {"fadeImg", bool(ui->fadeImg)},
        {"fadeCanvas", bool(ui->fadeCanvas)},                 {"reloadText", bool(ui->reloadText)},
        {"reloading", bool(ui->reloading)},                   {"hurtImg", bool(ui->hurtImg)},
        {"actionImg", bool(ui->actionImg)},                   {"healAd", bool(ui->healAd)},
        {"zoomIcon", bool(ui->zoomIcon)},                     {"good", bool(ui->good)},
        {"slider", bool(ui->slider)},                         {"shootenemy", bool(ui->shootenemy)},
        {"dodgeABullet", bool(ui->dodgeABullet)},             {"enemyTargetTuto", bool(ui->enemyTargetTuto)},
        {"changeWeaponDesc", bool(ui->changeWeaponDesc)},     {"destroyDesc", bool(ui->destroyDesc)},
        {"stageText", bool(ui->stageText)},                   {"testText", bool(ui->testText)},
        {"comboMessage", bool(ui->comboMessage)},
    };
    for (const auto& [name, set] : references) EXPECT_TRUE(set) << "UIManager." << name;

    // Ten hearts, the first-run five of them shown; the reload fill is a filled image.
    ASSERT_EQ(ui->hearts.size(), 10u);
    // Hearts 0 to 4 must be on and 5 to 9 off. ActiveSelf reads the heart's own flag, so a hidden
    // parent would not change the outcome.
    for (size_t i = 0; i < ui->hearts.size(); ++i) {
        ASSERT_TRUE(ui->hearts[i]) << i;
        EXPECT_EQ(ui->hearts[i]->ActiveSelf(), i < 5) << i;
    }
    // Ties the HUD to the saved health instead of a literal. If the starting health changes, the
    // fixed 5 in the loop above has to change with it.
    EXPECT_EQ(ui->ActiveHearts(), game::SaveManager::instance->hp);
    EXPECT_EQ(ui->bulletImg->type, engine::Image::Type::Filled);

    // The bar: button i arms weapon i, with its picture on child 0 and, for the special weapons, the
    // round-count label and the ad badge on child 2.
    const auto& buttons = ui->weaponSelectParent->weaponSelects;
    ASSERT_EQ(buttons.size(), size_t(game::Player::kWeaponCount));
    EXPECT_TRUE(ui->weaponSelectParent->border);
    EXPECT_EQ(game::SaveManager::instance->weaponSelectParent.Get(), ui->weaponSelectParent.Get()) << "a load refreshes this bar";
    for (size_t i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(i);
        game::WeaponSelect* button = buttons[i].Get();
        ASSERT_TRUE(button);
        // The button's place in the list and the numeric value of its weapon type must agree, so
        // reordering either the list or the enumeration alone fails here.
        EXPECT_EQ(int(button->weaponType), int(i));
        EXPECT_EQ(button->gameObject().transform.Parent(), &ui->weaponSelectParent->gameObject().transform);
        EXPECT_TRUE(button->GetComponent<engine::Image>());
        ASSERT_GT(button->gameObject().ChildCount(), 0);
        EXPECT_TRUE(button->gameObject().GetChild(0)->GetComponent<engine::Image>());
        // Weapon 0 needs only its picture; the label and badge checks that follow apply from
        // weapon 1 on.
        if (i == 0) continue;
        EXPECT_TRUE(button->textMesh);
        // Child 2 is the third child, so at least three must exist before GetChild(2) is read.
        ASSERT_GT(button->gameObject().ChildCount(), 2);
        EXPECT_EQ(button->adButton.Get(), button->gameObject().GetChild(2));
    }
}

TEST_F(TestRangeScene, ThePlayerHasItsWeaponsCamerasAndTargetPointsAndThePoolHasEveryEffect) {
    engine::GameObject* playerObject = engine::GameObject::Find("/Player");
    ASSERT_TRUE(playerObject);
    game::Player* player = playerObject->GetComponent<game::Player>();
    ASSERT_TRUE(player);
    // Both lists are indexed by weapon in the loop below, so their sizes are settled with ASSERT
    // first: a short list ends the test instead of being read past its end.
    ASSERT_EQ(player->weaponObjects.size(), size_t(game::Player::kWeaponCount));
    ASSERT_EQ(player->bulletPos.size(), size_t(game::Player::kWeaponCount));
    for (int i = 0; i < game::Player::kWeaponCount; ++i) {
        EXPECT_TRUE(player->weaponObjects[size_t(i)]) << i;
        EXPECT_TRUE(player->bulletPos[size_t(i)]) << i;
    }
    EXPECT_TRUE(player->bazookaPosition && player->source && player->camRotation && player->quitCanvas && player->dieObj);
    EXPECT_TRUE(player->mainCam && player->brain && player->damagePosition && player->SkinnedMesh);
    EXPECT_FALSE(player->dummyTargets.empty());
    EXPECT_FALSE(player->meleeEnemyTargetPosition.empty());
    EXPECT_EQ(player->gameObject().layer, int(game::GameLayer::Player));
    ASSERT_TRUE(player->GetComponent<engine::Collider>());
    EXPECT_TRUE(player->GetComponent<engine::Collider>()->isTrigger);

    // The aim camera waits, inactive, on the stage camera it follows.
    ASSERT_TRUE(player->shoulderCam && player->aimCam && player->aimtransposer);
    EXPECT_FALSE(player->shoulderCam->ActiveSelf());
    // The follow camera and its transposer must be components of the very object shoulderCam
    // refers to, so that activating this one object brings in both.
    EXPECT_EQ(&player->aimCam->gameObject(), player->shoulderCam.Get());
    EXPECT_EQ(&player->aimtransposer->gameObject(), player->shoulderCam.Get());
    // Exact float comparison works because 0.25 has an exact binary form.
    EXPECT_EQ(player->brain->defaultBlend.time, 0.25f);

    // One entry of the per-stage camera data for each of the 23 positions.
    const game::CamRotation& stages = *player->camRotation;
    // The four lists are parallel, with entry i of each belonging to stage i, so adding a stage
    // means extending all of them as well as the literal 23. The size of cams is an ASSERT because
    // cams[0] is read afterwards.
    const size_t kStages = size_t(game::SaveManager::instance->StageCount());
    EXPECT_EQ(kStages, 23u);
    EXPECT_EQ(stages.rotations.size(), kStages);
    EXPECT_EQ(stages.camMoveTime.size(), kStages);
    EXPECT_EQ(stages.zoomValue.size(), kStages);
    ASSERT_EQ(stages.cams.size(), kStages);
    for (const auto& cam : stages.cams) EXPECT_TRUE(cam);
    EXPECT_EQ(player->aimCam->follow.Get(), stages.cams[0].Get());

    // The cover in front of the player is on the layer that stops enemy bullets.
    engine::GameObject* cover = engine::GameObject::Find("/Maps/City1/Scenery/Cover");
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->layer, int(game::GameLayer::HiddenObj));
    EXPECT_TRUE(cover->GetComponent<engine::Collider>());

    game::ObjectPooler* pool = game::ObjectPooler::instance.Get();
    ASSERT_TRUE(pool);
    for (const char* tag : {"decal", "shotgunDecal", "dust", "shotgunCrash", "m4Explosion", "hitEnemy", "headshot", "bazookaBullet"})
        EXPECT_TRUE(test::PoolTemplate(*pool, tag)) << tag;
}

/// The operations a control's event calls, in order.
std::vector<std::string> Calls(const engine::UiEvent& event) {
    std::vector<std::string> out;
    for (const engine::UiCall& call : event.calls) out.push_back(call.MethodName());
    return out;
}

TEST_F(TestRangeScene, EveryControlCallsItsOperationAndNothingElseCatchesThePointer) {
    using Names = std::vector<std::string>;
    auto find = [](const char* path) { return engine::GameObject::Find(path); };
    // A missing object or button yields the marker "(none)", which differs from the empty list of
    // a button with no calls. The failure message therefore tells the two apart, and nothing null
    // is dereferenced.
    auto clicks = [&](const char* path) {
        engine::GameObject* o = find(path);
        return o && o->GetComponent<engine::Button>() ? Calls(o->GetComponent<engine::Button>()->onClick) : Names{"(none)"};
    };
    auto presses = [&](const char* path) {
        engine::GameObject* o = find(path);
        return o && o->GetComponent<engine::PointerEvents>() ? Calls(o->GetComponent<engine::PointerEvents>()->onPointerDown)
                                                             : Names{"(none)"};
    };
    // Comparing whole lists makes the check strict in both directions: a missing call fails, and
    // so does an extra or repeated one.
    for (const char* name : {"HandGun", "ShotGun", "M4", "Uzi", "Bazooka"})
        EXPECT_EQ(clicks(("/HUD/WeaponSelectParent/" + std::string(name)).c_str()), Names{"WeaponSelect.SelectWeapon"}) << name;
    EXPECT_EQ(presses("/HUD/ActionImg"), Names{"Player.Targetting"});
    EXPECT_EQ(presses("/HUD/DodgeABullet"), Names{"Player.TouchUp"});
    EXPECT_EQ(clicks("/HUD/HealAd"), Names{"AdWithEMPro.Heal"});
    EXPECT_EQ(clicks("/HUD/DieObj/Panel/GiveUp"), Names{"Player.Die"});
    EXPECT_EQ(clicks("/HUD/DieObj/Panel/Retry"), Names{"AdWithEMPro.Retry"});
    EXPECT_EQ(clicks("/QuitCanvas/Panel/Quit"), Names{"Player.QuitGame"});

    // The zoom slider hands the aim camera's zoom the slider itself.
    engine::GameObject* zoom = find("/HUD/Zoom/Slider");
    ASSERT_TRUE(zoom && zoom->GetComponent<engine::Slider>());
    const engine::UiEvent& changed = zoom->GetComponent<engine::Slider>()->onValueChanged;
    // This has to be fatal, since the next check reads calls[0]. The argument is stored as the
    // slider's scene path, so renaming or moving the slider means updating it too.
    ASSERT_EQ(Calls(changed), Names{"Player.ZoomAimCam"});
    EXPECT_EQ(changed.calls[0].argument, engine::Value("/HUD/Zoom/Slider"));
    EXPECT_EQ(game::UIManager::instance->slider.Get(), zoom->GetComponent<engine::Slider>());

    engine::GameObject* shadows = find("/HUD/ShadowSwitch");
    ASSERT_TRUE(shadows && shadows->GetComponent<engine::ToggleSwitch>());
    const auto* toggle = shadows->GetComponent<engine::ToggleSwitch>();
    // Only the first call of each event is compared here, so further calls may follow it, unlike
    // the exact lists above. The strings must match the operation names letter for letter.
    EXPECT_EQ(Calls(toggle->onTurnOn).front(), "SaveManager.ShodowOn");
    EXPECT_EQ(Calls(toggle->onTurnOff).front(), "SaveManager.ShodowOff");
    EXPECT_EQ(game::SaveManager::instance->toggle.Get(), toggle);

    for (engine::GameObject* o : AllObjects(engine.ActiveScene())) {
        // Any one of these four components makes an object a control. The test looks at the object
        // itself, so a picture on a child of a button doesn't count and must leave raycastTarget
        // off.
        const bool control = o->GetComponent<engine::Button>() || o->GetComponent<engine::PointerEvents>() ||
                             o->GetComponent<engine::Slider>() || o->GetComponent<engine::ToggleSwitch>();
        // A picture that takes the pointer stops the aim's drag (the input step skips frames over the
        // interface), so at the start only the controls may.
        if (const auto* image = o->GetComponent<engine::Image>()) {
            // A picture without a sprite is allowed; a named sprite must be known to the library,
            // even on an object that is currently hidden.
            if (!image->sprite.empty()) {
                EXPECT_TRUE(engine::SpriteLibrary::Has(image->sprite)) << o->Path() << ": " << image->sprite;
            }
            // Hidden panels are exempt, because a picture that isn't active in the hierarchy can't
            // take the pointer at the start.
            if (o->ActiveInHierarchy() && image->raycastTarget) {
                EXPECT_TRUE(control) << o->Path();
            }
        }
        if (const auto* decal = o->GetComponent<engine::Decal>(); decal && !decal->sprite.empty()) {
            EXPECT_TRUE(engine::SpriteLibrary::Has(decal->sprite)) << o->Path() << ": " << decal->sprite;
        }
    }
}

// A plain TEST without the fixture: the helper receives the scene's path, and no scene is loaded
// for it beforehand.
TEST(TestRangeRun, RunsHeadlessWithoutAWarning) { test::ExpectWarningFreeRun({kRange}, 3); }

}  // namespace
