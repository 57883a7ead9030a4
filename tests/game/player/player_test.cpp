/*
 * Drives the player through scripted touches, time steps and direct calls, and checks shooting,
 * combos, reloading, aiming, health and the single-instance rule from outside. Each test builds a
 * fresh scene with the fixture, changes the save state or the weapon, and then steps the engine;
 * queued input takes effect in the step that follows it. Results are read back from what the
 * player leaves behind: rounds and health in the save, instances taken from the pool, sounds
 * played, camera impulses, and which objects are active. Because waits are counted in frames of
 * 1/64 s, the delays set in the fixture and the frame counts in the tests depend on each other and
 * have to be changed together.
 */
#include "game/player/Player.h"

#include "engine/camera/Camera.h"
#include "engine/camera/CameraSystem.h"
#include "engine/camera/ThirdPersonFollow.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/SaveStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/GameLayers.h"
#include "game/combat/FinishBullet.h"
#include "game/combat/ObjectPooler.h"
#include "game/combat/TargetCheck.h"
#include "game/combat/WeaponSelect.h"
#include "game/combat/WeaponSelectParent.h"
#include "game/enemies/BossDamageCheck.h"
#include "game/enemies/CharacterAni.h"
#include "game/enemies/DamageCheck.h"
#include "game/player/CamRotation.h"
#include "game/progression/SaveManager.h"
#include "game/services/AudioManager.h"
#include "game/ui/DisableTimer.h"
#include "game/ui/UIManager.h"
#include "tests/support/FiringPosition.h"
#include "tests/support/GameFixtures.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Recorder.h"
#include "tests/support/StubEnemy.h"
#include "tests/support/TempFolder.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

using engine::GameObject;
using engine::Handle;
using game::Player;
using game::SaveManager;
using Weapon = Player::Weapon;
using Effect = game::AudioManager::EffectClips;

namespace {

constexpr float kFrame = 1.0f / 64;  // exact in binary: timers count down without rounding
// The routing test walks this whole list, so an effect that a case does not name must have no
// instance at all. A tag added here is therefore checked in each of its cases.
const char* const kPoolTags[] = {"bazookaBullet", "headshot", "decal", "shotgunDecal", "dust", "shotgunCrash", "m4Explosion", "hitEnemy"};
// The middle of the 1280 x 720 layout, where the finger starts.
const glm::vec2 kScreenCentre{640, 360};

/// One firing position of the game scene: the player in cover at the origin looking along +Z with
/// its stage camera, aim camera, impulse source and trigger volume; the save state, the HUD with
/// ten hearts (five shown), the weapon bar, the sound player and the pool of effects.
struct Range {
    // The order matters: MakePlayer stores handles to the cameras and the rotation that
    // MakeCameras creates, so it runs after it. The closing frame lets the new scene run one step
    // before a test acts on it.
    explicit Range(int heartsShown = 5) {
        engine::Application::SetDataPath(dir.Path());
        save = GameObject::Create("SaveManager")->AddComponent<SaveManager>([](SaveManager& m) {
            // Indexed by Weapon: hand gun, shotgun, M4, Uzi, bazooka. The shotgun's 25 and the
            // Uzi's 100 are more than their magazines of 10 and 50, so carried rounds and magazine
            // size can be told apart in the results.
            m.bullets = {6, 25, 48, 100, 6};
            m.completeTutorial = true;
        });
        audio = test::MakeTestAudio();
        MakeHud(heartsShown);
        pool = test::MakeTestPool(kPoolTags);
        MakeCameras();
        MakePlayer();
        Frame();
    }

    void MakeHud(int heartsShown) {
        GameObject* root = GameObject::Create("HUD");
        auto child = [root](const char* name, bool active) {
            GameObject* o = GameObject::Create(name, root);
            o->SetActive(active);
            return Handle<GameObject>(o);
        };
        GameObject* bar = GameObject::Create("WeaponBar", root);
        auto* parent = bar->AddComponent<game::WeaponSelectParent>();
        // Button i carries weapon type i, so an index into weaponSelects is also a Weapon value;
        // the test that picks the shotgun by weaponSelects[1] relies on this.
        for (int i = 0; i < Player::kWeaponCount; ++i)
            parent->weaponSelects.emplace_back(GameObject::Create("Weapon" + std::to_string(i), bar)->AddComponent<game::WeaponSelect>(
                [i](game::WeaponSelect& s) { s.weaponType = game::WeaponSelect::WeaponType(i); }));
        hud = root->AddComponent<game::UIManager>([&](game::UIManager& u) {
            u.weaponSelectParent = Handle(parent);
            u.actionImg = child("ActionIcon", true);
            u.reloading = child("Reloading", false);
            u.reloadText = child("ReloadText", false);
            u.hurtImg = child("Hurt", false);
            u.healAd = child("HealAd", false);
            u.dodgeABullet = child("DodgeABullet", true);
            u.comboMessage = child("Combo", false);
            u.bulletImg = Handle(GameObject::Create("BulletFill", root)->AddComponent<engine::Image>());
            // Starts inactive and fully transparent, so that an alpha above 0 later proves that
            // the fade is running.
            u.fadeImg = Handle(child("Fade", false)->AddComponent<engine::Image>([](engine::Image& i) { i.color.a = 0; }));
            // The shown hearts are the first ones in the list, without gaps. Damage and heart
            // gains are checked against the same layout: heart i is active exactly when i is below
            // the count.
            for (int i = 0; i < SaveManager::kMaxHearts; ++i) u.hearts.push_back(child(("Heart" + std::to_string(i)).c_str(), i < heartsShown));
        });
    }

    void MakeCameras() {
        camera = test::MakeMainCamera({0, 1, 0});
        stageCam = GameObject::Create("StageCam");
        stageCam->transform.SetPosition({0, 1, 0});
        stageCam->AddComponent<engine::VirtualCamera>();
        const test::firing::AimCamera aim = test::firing::ShoulderCamera();
        shoulderCam = aim.object;
        aimCam = aim.camera;
        aimCam->follow = Handle(stageCam);
        // No shoulder offset: the aim view is the stage camera's, so shots go straight down +Z.
        aim.body->shoulderOffset = glm::vec3(0);
        // With these two at zero as well, the line of sight starts at (0, 1, 0) and meets a
        // target's near face at (0, 1, 9.9), the point that the shot tests expect.
        aim.body->verticalArmLength = 0;
        aim.body->cameraDistance = 0;
        // One stage only: a single camera with no rotation of its own, so the angles a test reads
        // from the stage camera come from the drag alone.
        rotation = GameObject::Create("CamRotation")->AddComponent<game::CamRotation>([&](game::CamRotation& c) {
            c.cams = {Handle(stageCam)};
            c.rotations = {glm::vec3(0)};
        });
    }

    void MakePlayer() {
        GameObject* o = test::MakePlayerObject();
        o->AddComponent<game::CharacterAni>();
        // These objects begin inactive because the tests tell by their active state whether the
        // player has opened them.
        auto hidden = [](const char* name) {
            GameObject* h = GameObject::Create(name);
            h->SetActive(false);
            return Handle<GameObject>(h);
        };
        muzzle = GameObject::Create("Muzzle", o);
        // Three metres to the side on purpose: from here the target's face and its origin lie in
        // different directions, so the flight of a shell shows which of the two it was aimed at.
        muzzle->transform.SetPosition({3, 1, 0});
        player = o->AddComponent<Player>([&](Player& p) {
            p.mainCam = Handle(camera);
            p.aimCam = Handle(aimCam);
            p.shoulderCam = Handle(shoulderCam);
            p.camRotation = Handle(rotation);
            p.bazookaPosition = Handle(muzzle);
            p.quitCanvas = hidden("QuitCanvas");
            p.finishBullet = Handle(hidden("FinishBullet")->AddComponent<game::FinishBullet>());
            p.dieObj = hidden("DieScreen");
            test::firing::Weapons(p, *o, {0, 0, 0.5f}, 0.0625f);
            // Whole numbers of frames: 0.25 s is 16, the M4's 0.125 s is 8 and the Uzi's 0.0625 s
            // is 4. The automatic fire test has the last two written into its cases as frame
            // counts.
            p.fixedAttackDelay = {0.25f, 0.25f, 0.125f, 0.0625f, 0.25f};
            // One second, or 64 frames; the combo test waits 65 to get past it.
            p.fixedComboDelay = 1;
        });
    }

    /// Something to shoot, its face towards the player at z = 9.9 and its origin behind it at z = 11.
    GameObject* Target(const std::string& tag) {
        GameObject* t = GameObject::Create("Target");
        t->tag = tag;
        t->transform.SetPosition({0, 1, 11});
        // The near face is at 11 - 1 - 0.1 = 9.9. The box reaches from x = -2 to x = 2, which puts
        // its edge about 11.4 degrees to the side as seen from the camera. Hit point and object
        // position are kept apart so that a test can tell which one a shot used.
        t->AddComponent<engine::BoxCollider>([](engine::BoxCollider& b) {
            b.size = {4, 4, 0.2f};
            b.center = {0, 0, -1};
        });
        return t;
    }

    void Frame(float seconds = kFrame) { engine.Step(seconds); }
    void Frames(int n, float seconds = kFrame) {
        for (int i = 0; i < n; ++i) Frame(seconds);
    }
    /// The finger on the action icon: the icon's binding starts the aim.
    void Press() {
        // The touch is only queued here and Targetting is called in place of the icon's binding,
        // so the one frame below handles both together. That frame counts as the first of the aim.
        input.QueueTouchDown(0, finger);
        player->Targetting();
        Frame();
    }
    void Drag(glm::vec2 by) {
        // The position adds up over the drags and is not held to the screen; the tests drag it
        // thousands of pixels, since the turn follows the distance moved and not the place.
        finger += by;
        input.QueueTouchMove(0, finger);
        Frame();
    }
    void Lift() {
        // The release is handled within this frame, so a shot it causes has already happened when
        // Lift returns.
        input.QueueTouchUp(0, finger);
        Frame();
    }

    // A reference into the save itself, so that a test can set the count as well as read it.
    int& Rounds(Weapon w) { return save->bullets[size_t(w)]; }
    int Hearts() const { return hud->ActiveHearts(); }
    // The shoulder camera's object is active while the player aims and inactive in cover, so its
    // state stands for the aim.
    bool Aiming() const { return shoulderCam->ActiveSelf(); }
    size_t Spawned(const std::string& tag) const { return test::PoolInstances(*pool, tag).size(); }
    // Needs at least one instance, since front() on an empty vector is undefined; the callers
    // check Spawned for the same tag first.
    GameObject* FirstSpawned(const std::string& tag) const { return test::PoolInstances(*pool, tag).front(); }
    std::vector<Effect> Played() const { return test::PlayedEffects(*audio); }
    size_t Shakes() const { return engine::CameraSystem::Get().ActiveImpulses(); }

    // Member order matters here. The folder is built before the engine and outlives it, and the
    // reference to the input system below is taken only once the engine has been constructed.
    test::TempFolder dir{"fl_player"};
    engine::Engine engine;
    engine::InputSystem& input = engine::InputSystem::Get();
    glm::vec2 finger = kScreenCentre;
    SaveManager* save = nullptr;
    game::AudioManager* audio = nullptr;
    game::UIManager* hud = nullptr;
    game::ObjectPooler* pool = nullptr;
    engine::Camera* camera = nullptr;
    GameObject* stageCam = nullptr;
    GameObject* shoulderCam = nullptr;
    engine::VirtualCamera* aimCam = nullptr;
    game::CamRotation* rotation = nullptr;
    GameObject* muzzle = nullptr;
    Player* player = nullptr;
};

}  // namespace

TEST(PlayerShot, AnEmptyHandGunOnlyPromptsAReload) {
    Range r;
    // In the way on purpose: a hand gun shot at this target leaves one decal and one hitEnemy, so
    // finding neither shows that no ray went out.
    r.Target("Untagged");
    r.Rounds(Weapon::HandGun) = 0;
    r.player->Shoot();
    EXPECT_EQ(r.Rounds(Weapon::HandGun), 0);
    EXPECT_EQ(r.Played(), std::vector<Effect>{Effect::ReloadText}) << "the prompt's sound, no shot";
    EXPECT_EQ(r.Shakes(), 0u);
    EXPECT_EQ(r.Spawned("decal") + r.Spawned("hitEnemy"), 0u) << "no ray was cast";
}

TEST(PlayerShot, TheLastSpecialRoundGreysTheBarAndArmsTheHandGun) {
    Range r;
    r.Target("Untagged");
    // Chosen through its button rather than by setting the weapon, so that the bar is in the state
    // a player would leave it in before it has to change back.
    r.hud->weaponSelectParent->weaponSelects[1]->SelectWeapon();
    r.Frames(12);
    ASSERT_EQ(r.player->weapon, Weapon::ShotGun);
    // The shot takes the count from 1 to 0, and that is what hands the player back the hand gun
    // within the same call.
    r.Rounds(Weapon::ShotGun) = 1;
    r.player->Shoot();
    EXPECT_EQ(r.Rounds(Weapon::ShotGun), 0);
    EXPECT_EQ(r.player->weapon, Weapon::HandGun);
    r.Frames(12);  // the hand gun's button grows and settles
    const auto& buttons = r.hud->weaponSelectParent->weaponSelects;
    EXPECT_FLOAT_EQ(buttons[0]->transform().LocalScale().x, 1.05f) << "the hand gun's button is the chosen one";
    for (int i = 1; i < Player::kWeaponCount; ++i)
        EXPECT_FLOAT_EQ(buttons[size_t(i)]->transform().LocalScale().x, 0.9f) << "button " << i << " is greyed";
}

TEST(PlayerShot, AReleaseDuringTheReloadOfTheLastRoundSpendsNothing) {
    // The reload takes the weapon's last round out of the count; the release it permits fires nothing.
    const struct {
        Weapon weapon;
        Effect reload;
        int magazine;
    } cases[] = {{Weapon::ShotGun, Effect::ReloadShotGun, 10}, {Weapon::Bazooka, Effect::ReloadBazooka, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.weapon));
        Range r;
        r.Target("Untagged");
        r.player->weapon = c.weapon;
        r.Rounds(c.weapon) = 1;
        r.player->Reload();
        // Starting the reload has already taken one round, 1 - 1 = 0, so the press and release
        // below meet an empty weapon in the middle of its reload.
        ASSERT_EQ(r.Rounds(c.weapon), 0);
        r.Press();
        r.Lift();
        EXPECT_EQ(r.Rounds(c.weapon), 0) << "no round below nothing";
        EXPECT_EQ(r.Played(), (std::vector<Effect>{c.reload, Effect::ReloadText})) << "the prompt, no shot";
        EXPECT_EQ(r.Shakes(), 0u);
        EXPECT_EQ(r.Spawned("shotgunDecal") + r.Spawned("hitEnemy") + r.Spawned("bazookaBullet"), 0u) << "no ray, no shell";
        EXPECT_EQ(r.player->weapon, c.weapon) << "still the weapon being reloaded";
        // 70 frames are 1.09 s, just past the one second that a reload lasts, after which the
        // count is a full magazine.
        r.Frames(70);
        EXPECT_EQ(r.Rounds(c.weapon), c.magazine);
    }
}

TEST(PlayerShot, TheTagOfWhatTheCentreRayHitsRoutesTheShot) {
    // One shot and everything it should cause. The spawns hold only the effects expected; a pool
    // tag left out of the map must have no instance. A bodyPart of 0 is the head, 1 the body, and
    // -1 leaves the target without a hit zone.
    struct Case {
        const char* name;
        const char* tag;  // null: nothing to hit
        Weapon weapon;
        std::map<std::string, size_t> spawns;
        Effect sound;
        int bodyPart = -1;      // a hit zone on the target, owned by a stub enemy
        const char* hit = "";  // what the owning enemy was told
        bool alive = true;
        // Set to 0 for the head of a dead enemy: the count is then the same after the shot as
        // before, although the sound and the shake still happen. A dead enemy's body costs a round
        // as usual.
        int spent = 1;
    };
    // The bazooka sends a shell in its rows except at a melee enemy's head, which is hit directly
    // by the ray. Shots at the plain Enemy tag spawn no impact effect from the pool, while melee
    // enemies and bosses get the weapon's effect, and a living one's head adds the headshot.
    const Case cases[] = {
        {"scenery, hand gun", "Untagged", Weapon::HandGun, {{"hitEnemy", 1}, {"decal", 1}}, Effect::Shoot},
        {"scenery, shotgun", "Wall", Weapon::ShotGun, {{"dust", 1}, {"shotgunCrash", 1}, {"shotgunDecal", 1}}, Effect::ShotgunShoot},
        {"scenery, M4", "Untagged", Weapon::M4, {{"m4Explosion", 1}, {"decal", 1}}, Effect::M4},
        {"scenery, Uzi", "Untagged", Weapon::Uzi, {{"hitEnemy", 1}, {"decal", 1}}, Effect::SubMachineGun},
        {"scenery, bazooka", "Untagged", Weapon::Bazooka, {{"bazookaBullet", 1}}, Effect::Bazooka},
        {"nothing", nullptr, Weapon::HandGun, {}, Effect::Shoot},
        {"a fragment", "Fragment", Weapon::ShotGun, {}, Effect::ShotgunShoot},
        {"a crate", "Explodable", Weapon::HandGun, {{"hitEnemy", 1}}, Effect::Shoot},
        {"a crate, bazooka", "Explodable", Weapon::Bazooka, {{"bazookaBullet", 1}}, Effect::Bazooka},
        {"an enemy's body", "Enemy", Weapon::M4, {}, Effect::M4, 1, "body"},
        {"an enemy's head", "Enemy", Weapon::HandGun, {}, Effect::Shoot, 0, "head"},
        {"a dead enemy's head", "Enemy", Weapon::HandGun, {}, Effect::Shoot, 0, "", false, 0},
        {"a dead enemy's body", "Enemy", Weapon::Uzi, {}, Effect::SubMachineGun, 1, "body", false},
        {"an enemy, bazooka", "Enemy", Weapon::Bazooka, {{"bazookaBullet", 1}}, Effect::Bazooka, 0},
        {"a melee enemy's body", "MeleeEnemy", Weapon::ShotGun, {{"dust", 1}, {"shotgunCrash", 1}}, Effect::ShotgunShoot, 1, "body"},
        {"a melee enemy's head, bazooka", "MeleeEnemy", Weapon::Bazooka, {{"hitEnemy", 1}, {"headshot", 1}}, Effect::Bazooka, 0, "head"},
        {"a dead melee enemy's head", "MeleeEnemy", Weapon::HandGun, {{"hitEnemy", 1}}, Effect::Shoot, 0, "", false, 0},
        {"a boss's body", "Boss", Weapon::HandGun, {{"hitEnemy", 1}}, Effect::Shoot, 1, "body"},
        {"a boss's head", "Boss", Weapon::M4, {{"m4Explosion", 1}, {"headshot", 1}}, Effect::M4, 0, "head"},
        {"a dead boss's head", "Boss", Weapon::M4, {{"m4Explosion", 1}}, Effect::M4, 0, "", false, 0},
        {"a boss, bazooka", "Boss", Weapon::Bazooka, {{"bazookaBullet", 1}}, Effect::Bazooka, 1},
    };
    // Where the centre ray meets the target, and where the target's object itself stands.
    const glm::vec3 face(0, 1, 9.9f), origin(0, 1, 11);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Range r;
        // The player's own layer is left out of the ray: this shield in front of the target is not hit.
        GameObject* shield = r.Target("Untagged");
        shield->layer = int(game::GameLayer::Player);
        // Its near face lies at 5 - 1 - 0.1 = 3.9, in front of the target's 9.9. A ray that met it
        // would leave scenery marks there, even in the row with nothing to hit.
        shield->transform.SetPosition({0, 1, 5});
        // The zone's owner, and an enemy named in the zone's other owner field that must hear nothing.
        auto* owner = GameObject::Create("Owner")->AddComponent<test::StubEnemy>([&](test::StubEnemy& e) { e.alive = c.alive; });
        auto* other = GameObject::Create("Other")->AddComponent<test::StubEnemy>();
        if (c.tag) {
            GameObject* t = r.Target(c.tag);
            // The tag decides which owner field counts: commonEnemy for Enemy and meleeEnemy for
            // MeleeEnemy. The other field gets the second stub, so reading the wrong one shows up
            // as a hit on it.
            const bool shooter = std::string(c.tag) == "Enemy";
            if (c.bodyPart >= 0 && std::string(c.tag) == "Boss")
                t->AddComponent<game::BossDamageCheck>([&](game::BossDamageCheck& d) {
                    d.bodyPart = game::BossDamageCheck::BodyPart(c.bodyPart);
                    d.boss = Handle<game::Enemy>(owner);
                });
            else if (c.bodyPart >= 0)
                t->AddComponent<game::DamageCheck>([&](game::DamageCheck& d) {
                    d.bodyPart = game::DamageCheck::BodyPart(c.bodyPart);
                    d.commonEnemy = Handle<game::Enemy>(shooter ? owner : other);
                    d.meleeEnemy = Handle<game::Enemy>(shooter ? other : owner);
                });
        }
        r.player->weapon = c.weapon;
        const int before = r.Rounds(c.weapon);
        // Begins after the scene is built, so the count below covers only what is logged from the
        // shot on.
        test::LogCapture log;
        r.player->Shoot();

        EXPECT_EQ(r.Rounds(c.weapon), before - c.spent) << "rounds spent";
        EXPECT_EQ(owner->hits, *c.hit ? std::vector<std::string>{c.hit} : std::vector<std::string>{});
        if (*c.hit) {
            EXPECT_LT(glm::distance(owner->at, face), 1e-4f) << "given the hit point";
        }
        EXPECT_TRUE(other->hits.empty()) << "the zone's other owner field is not read for this tag";
        EXPECT_EQ(r.Played(), std::vector<Effect>{c.sound});
        EXPECT_EQ(r.Shakes(), 1u);
        // Goes through the full list of pool tags rather than the expected ones, so an effect too
        // many fails as surely as one missing.
        for (const char* tag : kPoolTags) {
            auto it = c.spawns.find(tag);
            EXPECT_EQ(r.Spawned(tag), it == c.spawns.end() ? 0u : it->second) << tag;
        }
        for (const char* tag : {"hitEnemy", "decal", "shotgunDecal", "dust", "m4Explosion"})
            if (r.Spawned(tag)) {
                EXPECT_LT(glm::distance(r.FirstSpawned(tag)->transform.Position(), face), 1e-4f) << tag << " at the hit point";
            }
        // The headshot effect appears 0.4 above the hit point, here at (0, 1.4, 9.9), which is why
        // it is left out of the loop above.
        if (r.Spawned("headshot")) {
            EXPECT_LT(glm::distance(r.FirstSpawned("headshot")->transform.Position(), face + glm::vec3(0, 0.4f, 0)), 1e-4f);
        }
        // A row that expects a shell must name a tag, because a std::string cannot be made from a
        // null pointer. The one row without a tag uses the hand gun and never gets here.
        if (r.Spawned("bazookaBullet")) {
            GameObject* shell = r.FirstSpawned("bazookaBullet");
            EXPECT_EQ(shell->transform.Position(), r.muzzle->transform.Position());
            // Scenery is aimed at by its hit point, everything else by its object's position.
            const glm::vec3 aim = std::string(c.tag) == "Untagged" ? face : origin;
            // Seen from the muzzle at x = 3, the face is about 16.9 degrees to the side and the
            // origin about 15.3. Those directions have a dot product near 0.9996, so this limit
            // accepts the right one and refuses the other.
            EXPECT_GT(glm::dot(shell->transform.Forward(), glm::normalize(aim - shell->transform.Position())), 0.99999f);
            EXPECT_EQ(log.Count({"player:"}), std::string(c.tag) == "Untagged" ? 1 : 0) << "the shell's aim point is logged for scenery";
        }
    }
}

TEST(PlayerShot, EachShotFlashesAtTheMuzzleOfTheHiddenModelForAMoment) {
    for (const Weapon w : {Weapon::HandGun, Weapon::M4}) {
        SCOPED_TRACE(int(w));
        Range r;
        r.Target("Untagged");
        r.player->weapon = w;
        // The flashes hang beside the models; the lit one is at this weapon's muzzle.
        std::vector<GameObject*> flashes;
        // Looks at direct children only; the count checked below makes sure that one flash per
        // weapon was found, so that a renamed or moved flash fails here and not as an unlit one
        // later.
        for (int i = 0; i < r.player->gameObject().ChildCount(); ++i)
            if (GameObject* c = r.player->gameObject().GetChild(i); c->name == "MuzzleFlash") flashes.push_back(c);
        ASSERT_EQ(flashes.size(), size_t(Player::kWeaponCount));
        // Worked out anew at each call, so that the same check serves during the flash and after
        // it.
        auto lit = [&] {
            std::vector<GameObject*> out;
            for (GameObject* f : flashes)
                if (f->ActiveInHierarchy()) out.push_back(f);
            return out;
        };
        r.Press();
        // The hand gun fires on release. The M4 fires by itself in the ninth frame of the press:
        // one frame inside Press and the eight that follow.
        if (w == Weapon::HandGun) r.Lift();
        else r.Frames(8);  // the first automatic shot
        // The weapon's model is already hidden again when its flash is lit, so a flash hanging
        // under the model would be invisible.
        EXPECT_FALSE(r.player->weaponObjects[size_t(w)]->ActiveSelf());
        ASSERT_EQ(lit().size(), 1u);
        EXPECT_NEAR(glm::distance(lit()[0]->transform.Position(), r.player->bulletPos[size_t(w)]->transform.Position()), 0, 1e-5);
        if (w == Weapon::M4) r.Lift();
        // Five frames are 0.078 s, which is enough for the flash to go out.
        r.Frames(5);
        EXPECT_TRUE(lit().empty()) << "gone after its moment";
    }
}

// The rounds added are magazines times the magazine size: two for the shotgun give 25 + 2 x 10 =
// 45, three for the Uzi 100 + 3 x 50 = 250. The hand gun and the indices -1 and 5, just outside
// the range, change nothing.
TEST(PlayerShot, AddBulletAddsWholeMagazinesOfSpecialWeaponsOnly) {
    const struct {
        int weapon, magazines;
        std::array<int, 5> after;
    } cases[] = {
        {1, 2, {6, 45, 48, 100, 6}},
        {4, 1, {6, 25, 48, 100, 12}},
        {3, 3, {6, 25, 48, 250, 6}},
        {0, 3, {6, 25, 48, 100, 6}},
        {5, 1, {6, 25, 48, 100, 6}},
        {-1, 1, {6, 25, 48, 100, 6}},
    };
    Range r;
    for (const auto& c : cases) {
        // One scene serves all the cases, so the counts are put back before each.
        r.save->bullets = {6, 25, 48, 100, 6};
        r.player->AddBullet(c.weapon, c.magazines);
        EXPECT_EQ(r.save->bullets, c.after) << c.weapon << " x " << c.magazines;
    }
}

TEST(PlayerShot, TheM4AndUziFireOnTheirOwnOneIntervalAfterThePressAndNotOnRelease) {
    const struct {
        Weapon weapon;
        int interval;  // frames of kFrame
    } cases[] = {{Weapon::M4, 8}, {Weapon::Uzi, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.weapon));
        Range r;
        r.Target("Untagged");
        r.player->weapon = c.weapon;
        const int start = r.Rounds(c.weapon);
        std::vector<int> shotFrames;
        r.Press();
        // Press has already run frame 1, so the count goes on from 2. For the M4 it ends at 27,
        // the frame in which the third shot is due after those at 9 and 18; for the Uzi the shots
        // fall at 5, 10 and 15.
        for (int frame = 2; frame <= 3 * (c.interval + 1); ++frame) {
            const int before = r.Rounds(c.weapon);
            r.Frame();
            if (r.Rounds(c.weapon) < before) shotFrames.push_back(frame);
        }
        // The delay runs out to exactly 0 after `interval` frames; a shot comes once it is below 0.
        const int n = c.interval + 1;
        EXPECT_EQ(shotFrames, (std::vector<int>{n, 2 * n, 3 * n}));
        EXPECT_EQ(r.shoulderCam->ActiveSelf(), true);
        r.Lift();
        EXPECT_EQ(r.Rounds(c.weapon), start - 3) << "no shot on release";
        // Unlike the single-shot weapons, which stay in the aim for a moment after firing, the
        // automatic ones leave it in the frame of the release.
        EXPECT_FALSE(r.Aiming()) << "back to cover at once";
    }
}

TEST(PlayerShot, HeldSingleShotWeaponsFireOnlyOnReleaseAndADryAutomaticStops) {
    Range r;
    r.Target("Untagged");
    r.Press();
    // 0.625 s, well beyond the hand gun's attack delay of 0.25 s, so a weapon that fired by itself
    // would have done so by now.
    r.Frames(40);
    EXPECT_EQ(r.Rounds(Weapon::HandGun), 6);
    r.Lift();
    EXPECT_EQ(r.Rounds(Weapon::HandGun), 5);

    // Lets the delayed return to cover from the first shot pass, so that it cannot end the second
    // aim.
    r.Frames(30);
    r.player->weapon = Weapon::Uzi;
    r.Rounds(Weapon::Uzi) = 2;
    r.Press();
    // At one shot in five frames there is time for six, but only two rounds; a count that ran on
    // would end below zero.
    r.Frames(30);
    EXPECT_EQ(r.Rounds(Weapon::Uzi), 0) << "the last rounds go and nothing more";
}

TEST(PlayerCombo, KillsWithinATenthOfASecondCountOnceAndALateKillStartsOver) {
    Range r;
    int shown = 0;
    // The recorder counts activations. A message that is already showing counts again only if it
    // was switched off first, which is how the test sees it restart for a new value.
    r.hud->comboMessage->AddComponent<test::Recorder>()->onEnable = [&](test::Recorder&) { ++shown; };
    // The combo rests at -1, so the first kill makes it 0 and not 1.
    r.player->AddCombo();
    EXPECT_EQ(r.player->combo, 0);
    EXPECT_EQ(shown, 1);
    r.Frames(6);  // 0.094 s
    r.player->AddCombo();
    EXPECT_EQ(r.player->combo, 0);
    EXPECT_EQ(shown, 1);
    r.Frame();  // 0.109 s
    r.player->AddCombo();
    EXPECT_EQ(r.player->combo, 1);
    EXPECT_EQ(shown, 2) << "hidden and shown again for the new value";
    EXPECT_TRUE(r.hud->comboMessage->ActiveSelf());
    // 0.31 s later: beyond the tenth of a second in which kills count as one, and still within the
    // combo delay, so the combo goes on to 2.
    r.Frames(20);
    r.player->AddCombo();
    EXPECT_EQ(r.player->combo, 2);
    r.Frames(65);  // past the combo delay of 1 s
    EXPECT_EQ(r.player->combo, -1);
    r.player->AddCombo();
    EXPECT_EQ(r.player->combo, 0);
}

// A special weapon gives up one carried round as the reload starts and ends with exactly one
// magazine: the shotgun goes from 25 to 24 to 10. The hand gun carries nothing and goes straight
// from 0 to 6.
TEST(PlayerReload, TheHandGunWaitsForGameTimeAndSpecialWeaponsFinishOnRealTime) {
    const struct {
        Weapon weapon;
        int carried, atStart, atEnd;
        Effect sound;
    } cases[] = {
        {Weapon::HandGun, 0, 0, 6, Effect::Reload},
        {Weapon::ShotGun, 25, 24, 10, Effect::ReloadShotGun},
        {Weapon::M4, 5, 4, 24, Effect::ReloadM4},
        {Weapon::Uzi, 1, 0, 50, Effect::ReloadSubMachineGun},
        {Weapon::Bazooka, 2, 1, 6, Effect::ReloadBazooka},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.weapon));
        Range r;
        r.player->weapon = c.weapon;
        r.Rounds(c.weapon) = c.carried;
        // Stops game time while the frames still pass in real time, which separates the two
        // clocks. After the same 70 frames a special weapon is ready and the hand gun is still
        // waiting.
        engine::Time::SetTimeScale(0);
        r.player->Reload();
        EXPECT_TRUE(r.player->reloading);
        EXPECT_TRUE(r.hud->reloading->ActiveSelf());
        EXPECT_EQ(r.Rounds(c.weapon), c.atStart);
        EXPECT_EQ(r.Played(), std::vector<Effect>{c.sound});
        r.Frames(70);  // 1.09 s of real time, none of game time
        const bool special = c.weapon != Weapon::HandGun;
        EXPECT_EQ(r.player->reloading, !special);
        EXPECT_EQ(r.Rounds(c.weapon), special ? c.atEnd : c.atStart);
        EXPECT_EQ(r.hud->reloading->ActiveSelf(), !special);
        EXPECT_EQ(r.hud->bulletImg->FillAmount(), 0) << "the bar stands still with the time scale";

        // From here the bar fills over one second of game time: 32 frames bring it to one half,
        // and the 34 after them make 66, just past the end. A special weapon that is already
        // loaded must keep its count while its bar catches up.
        engine::Time::SetTimeScale(1);
        r.Frames(32);
        EXPECT_NEAR(r.hud->bulletImg->FillAmount(), 0.5f, 0.02f) << "linear";
        r.Frames(34);
        EXPECT_FALSE(r.player->reloading);
        EXPECT_EQ(r.Rounds(c.weapon), c.atEnd);
        EXPECT_FALSE(r.hud->reloading->ActiveSelf());
        EXPECT_EQ(r.hud->bulletImg->FillAmount(), 1);
    }
}

// The hand gun is the only one that can reload from nothing. Here the call has to return before it
// plays a sound, marks the player as reloading or takes the count below zero.
TEST(PlayerReload, ASpecialWeaponWithNothingCarriedDoesNotReload) {
    Range r;
    r.player->weapon = Weapon::ShotGun;
    r.Rounds(Weapon::ShotGun) = 0;
    r.player->Reload();
    EXPECT_FALSE(r.player->reloading);
    EXPECT_EQ(r.Rounds(Weapon::ShotGun), 0);
    EXPECT_TRUE(r.Played().empty());
}

TEST(PlayerReload, PressingOrReleasingWithAnEmptyHandGunReloadsInsteadOfAimingOrFiring) {
    Range r;
    r.Target("Untagged");
    r.Rounds(Weapon::HandGun) = 0;
    r.Press();
    EXPECT_TRUE(r.player->reloading);
    EXPECT_FALSE(r.Aiming());
    EXPECT_FALSE(r.player->touch);
    // The press above never became an aim, so this release must neither fire nor start a second
    // reload; the list of sounds at the end would show either.
    r.Lift();
    r.Frames(70);
    EXPECT_EQ(r.Rounds(Weapon::HandGun), 6);

    r.Press();
    EXPECT_TRUE(r.Aiming());
    // Emptied in the middle of the aim, so that the release, and not the press, is what finds no
    // rounds.
    r.Rounds(Weapon::HandGun) = 0;
    r.Lift();
    EXPECT_TRUE(r.player->reloading);
    EXPECT_EQ(r.Played(), (std::vector<Effect>{Effect::Reload, Effect::Reload})) << "no shot";
    EXPECT_EQ(r.Spawned("decal"), 0u);
}

TEST(PlayerAim, ADragTurnsThePlayerAndTheStageCameraWithThePitchHeldBetweenMinus25And12) {
    Range r;
    r.Press();
    // A pixel turns by 1/60 s × 100 × 0.05, a twelfth of a degree: 600 pixels give 50 degrees.
    for (int i = 0; i < 10; ++i) r.Drag({600, 0});
    // Ten drags of 50 degrees; the angle is kept as it adds up and not wrapped at 360.
    EXPECT_FLOAT_EQ(r.player->rotY, 500) << "yaw is unbounded";
    r.Drag({0, 600});
    EXPECT_FLOAT_EQ(r.player->rotX, -25);
    // Brings the pitch back by 180 / 12 = 15 degrees, from -25 to -10. The drag before asked for
    // -50, so this also shows that movement beyond the limit is dropped and does not have to be
    // undone first.
    r.Drag({0, -180});
    EXPECT_FLOAT_EQ(r.player->rotX, -10);
    r.Drag({0, -600});
    EXPECT_FLOAT_EQ(r.player->rotX, 12);
    const glm::quat expected = engine::Transform::FromEuler({12, 500, 0});
    // The absolute value is needed because a quaternion and its negative describe the same
    // rotation, and at a yaw of 500 degrees either may come out.
    EXPECT_GT(std::abs(glm::dot(r.player->transform().Rotation(), expected)), 0.99999f);
    EXPECT_GT(std::abs(glm::dot(r.stageCam->transform.Rotation(), expected)), 0.99999f);
}

TEST(PlayerAim, WithNoFingerOnTheScreenTheHeldMouseAims) {
    Range r;
    // The pointer is brought to the centre a frame before the button goes down, so the jump there
    // is not part of the aim and only the later 60 pixels each way turn the player.
    r.input.QueuePointerMove(kScreenCentre);
    r.Frame();
    r.input.QueuePointerButton(true);
    r.player->Targetting();
    r.Frame();
    r.input.QueuePointerMove(kScreenCentre + glm::vec2(60, -60));
    r.Frame();
    // 60 pixels at a twelfth of a degree give 5. Moving down the y axis by the same amount raises
    // the pitch angle.
    EXPECT_FLOAT_EQ(r.player->rotY, 5);
    EXPECT_FLOAT_EQ(r.player->rotX, 5);
}

TEST(PlayerAim, TheSameDragTurnsAsFarAtAnyFrameRateAndOnAnyScreen) {
    // Half a second's drag over 600 x 120 pixels of the 1280 x 720 layout (the same share of the
    // screen's height on every screen) turns 50 degrees right and 10 up, however many frames carry it.
    const struct {
        float fps;
        int width, height;
        float timeScale;
        float yaw, pitch;
    } cases[] = {
        {60, 1280, 720, 1, 50, 10},  {48, 1280, 720, 1, 50, 10},  {23, 1280, 720, 1, 50, 10},
        {30, 2560, 1440, 1, 50, 10}, {60, 1680, 720, 1, 50, 10},  {40, 800, 600, 1, 50, 10},
        {60, 1280, 720, 0.5f, 25, 5}, {60, 1280, 720, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.fps) + " fps, " + std::to_string(c.width) + " x " + std::to_string(c.height) +
                     ", time scale " + std::to_string(c.timeScale));
        Range r;
        engine::Screen::SetResolution(c.width, c.height);
        r.Press();
        // Read after the press, so that only the drag itself is measured.
        const float startYaw = r.player->rotY, startPitch = r.player->rotX;
        // The turn follows game time: half the time scale gives half the angle, and a stopped
        // clock gives none.
        engine::Time::SetTimeScale(c.timeScale);
        // At 23 frames per second, half a second is 11.5 frames, which lround makes 12. The whole
        // drag is divided by this number, so its length stays exact even where the duration does
        // not.
        const int frames = int(std::lround(c.fps / 2));
        // Pixels grow with the screen's height alone: at 800 x 600 the drag is 600 x 600 / 720 =
        // 500 pixels across, and the wider 1680 x 720 screen keeps the full 600.
        const glm::vec2 perFrame = glm::vec2(600, -120) * (float(c.height) / 720) / float(frames);
        for (int i = 0; i < frames; ++i) {
            r.finger += perFrame;
            r.input.QueueTouchMove(0, r.finger);
            r.Frame(1 / c.fps);
        }
        EXPECT_NEAR(r.player->rotY - startYaw, c.yaw, 1e-3f);
        EXPECT_NEAR(r.player->rotX - startPitch, c.pitch, 1e-3f);
    }
}

// Twelve pixels make a degree, so a drag of 48 turns by 4: from 10 to 14, past the edge at 11.4,
// or from 13 back to 9. The last two cases stay on one side of the edge, at 6 and at 18.
TEST(PlayerAim, TheAimMarkShowsWhatAShotFiredThenMeetsEvenAsTheAimCrossesAnEdge) {
    // The mark drawn with a frame and a release on the next frame: red exactly when that shot hurts.
    // The last turn of the aim carries the line of sight over the edge of an enemy (x = 2 at z = 9.9,
    // 11.4 degrees to the right) or back onto it; a wall stands behind.
    const struct {
        const char* name;
        float from, drag;  // yaw before the last frame, pixels dragged in it
        bool hurts;
    } cases[] = {
        {"off the edge", 10, 48, false},
        {"onto the enemy", 13, -48, true},
        {"along the enemy", 4, 24, true},
        {"along the wall", 16, 24, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Range r;
        GameObject* enemy = r.Target("MeleeEnemy");
        enemy->AddComponent<game::DamageCheck>([&](game::DamageCheck& d) {
            d.bodyPart = game::DamageCheck::BodyPart::Body;
            d.meleeEnemy = Handle<game::Enemy>(GameObject::Create("Owner")->AddComponent<test::StubEnemy>());
        });
        GameObject* wall = r.Target("Untagged");
        wall->transform.SetPosition({0, 1, 30});
        // Wide enough that a shot that misses the enemy meets the wall at the angles used here, so
        // each shot leaves something to judge it by.
        wall->GetComponent<engine::BoxCollider>()->size = {60, 60, 0.2f};
        auto* mark = GameObject::Create("Crosshair")->AddComponent<engine::Image>([](engine::Image& i) { i.raycastTarget = false; });
        mark->gameObject().AddComponent<game::TargetCheck>();

        r.Press();
        // Sets the yaw directly; the drag below then adds to this value.
        r.player->rotY = c.from;
        r.Frames(20);  // the aim camera has blended in and stands still
        r.Drag({c.drag, 0});
        // Read after the frame that carried the last turn and before the release, which is what a
        // player would have on screen when letting go.
        const bool red = mark->color == glm::vec4(1, 0, 0, 1);
        r.Lift();
        // A hand gun shot spawns hitEnemy on both, but a decal only on the wall. No decal
        // therefore means that the enemy was hit, provided that a shot was fired at all, which the
        // next line makes sure of.
        const bool hurt = r.Spawned("decal") == 0;
        ASSERT_EQ(r.Spawned("hitEnemy"), 1u) << "one shot";
        EXPECT_EQ(hurt, c.hurts);
        EXPECT_EQ(red, hurt) << "the mark showed " << (red ? "red" : "white");
    }
}

TEST(PlayerAim, AShotReturnsToCoverAfterPointThreeSecondsOfRealTimeUnlessPressedAgain) {
    Range r;
    r.Target("Untagged");
    r.Press();
    r.Lift();
    EXPECT_EQ(r.Rounds(Weapon::HandGun), 5);
    EXPECT_TRUE(r.Aiming());
    r.Frames(12);  // 0.19 s
    // Pressing again while the return is still pending has to cancel it; otherwise the old timer
    // would end the new aim at 0.3 s.
    r.Press();
    r.Frames(20);  // 0.5 s since the shot
    EXPECT_TRUE(r.Aiming()) << "the pending return was cancelled";
    r.Lift();
    // With game time stopped, the return to cover can only come from a real-time timer. Lift has
    // already run the first frame after the shot, so the 18 and the 2 that follow lie on either
    // side of 0.3 s.
    engine::Time::SetTimeScale(0);
    r.Frames(18);  // 0.28 s
    EXPECT_TRUE(r.Aiming());
    r.Frames(2);  // 0.31 s
    EXPECT_FALSE(r.Aiming());
    EXPECT_TRUE(r.hud->actionImg->ActiveSelf());
}

TEST(PlayerAim, BlockedInputLeavesTheAimAloneButTheBackKeyStillTogglesTheQuitPanel) {
    const char* const blocks[] = {"moving", "defeated", "finishing shot", "pointer over the interface"};
    for (const char* block : blocks) {
        SCOPED_TRACE(block);
        Range r;
        r.Target("Untagged");
        r.Press();
        // Turns the aim by a little over 5 degrees before the block is set, which proves that the
        // drag worked until then and gives the yaw a value other than its start.
        r.Drag({64, 0});
        const float yaw = r.player->rotY;
        const std::string b = block;
        if (b == "moving") r.player->moving = true;
        if (b == "defeated") r.player->isAlive = false;
        if (b == "finishing shot") r.player->finishBullet->gameObject().SetActive(true);
        if (b == "pointer over the interface") {
            GameObject* canvas = GameObject::Create("Canvas");
            canvas->AddComponent<engine::Canvas>();
            GameObject* panel = GameObject::Create("Panel", canvas);
            // Covers the full 1280 x 720 layout, so the finger is over the panel wherever it
            // moves.
            panel->AddComponent<engine::RectTransform>()->sizeDelta = {1280, 720};
            panel->AddComponent<engine::Image>();
        }
        r.Drag({64, 0});
        // Queued before Lift runs its frame, so the key and the release arrive together: the
        // release must be ignored and the key must still be obeyed.
        r.input.QueueKey(engine::Key::Escape, true);
        r.Lift();
        EXPECT_EQ(r.player->rotY, yaw);
        EXPECT_EQ(r.Rounds(Weapon::HandGun), 6) << "no shot";
        EXPECT_TRUE(r.player->quitCanvas->ActiveSelf());
        // The key has to be seen as released for a frame before it can count as pressed again; the
        // second press then closes the panel.
        r.input.QueueKey(engine::Key::Escape, false);
        r.Frame();
        r.input.QueueKey(engine::Key::Escape, true);
        r.Frame();
        EXPECT_FALSE(r.player->quitCanvas->ActiveSelf());
    }
}

TEST(PlayerAim, DismissingTheDodgeHintAndZoomingAreKept) {
    Range r;
    r.Press();
    // Time stands still as it would behind the hint, so the scale of 1 afterwards is the work of
    // TouchUp.
    engine::Time::SetTimeScale(0);
    r.player->TouchUp();
    EXPECT_EQ(engine::Time::TimeScale(), 1);
    EXPECT_FALSE(r.hud->dodgeABullet->ActiveSelf());
    EXPECT_FALSE(r.Aiming());
    EXPECT_TRUE(r.save->touchUp);
    EXPECT_TRUE(r.engine.GetSystem<engine::SaveStore>().HasKey("data"));

    auto* slider = GameObject::Create("Zoom")->AddComponent<engine::Slider>([](engine::Slider& s) { s.maxValue = 10; });
    // The value is set without raising the slider's event, so ZoomAimCam runs once, from the call
    // below.
    slider->SetValueWithoutNotify(6);
    r.player->ZoomAimCam(Handle(slider));
    // The slider's value is stored with its sign turned, 6 as -6, and the same number becomes the
    // aim camera's distance.
    EXPECT_EQ(r.save->zoom, -6);
    EXPECT_EQ(r.shoulderCam->GetComponent<engine::ThirdPersonFollow>()->cameraDistance, -6);
}

// The offer appears when the count comes down to two and not before; the save's health follows the
// hearts on screen at each hit.
TEST(PlayerHealth, EachHitTakesTheLastHeartAndTheHealOfferShowsAtTwoLeft) {
    Range r;
    const struct {
        int hearts;
        bool healAd;
    } after[] = {{4, false}, {3, false}, {2, true}};
    for (const auto& a : after) {
        r.player->Damage();
        EXPECT_EQ(r.Hearts(), a.hearts);
        EXPECT_EQ(r.save->hp, a.hearts);
        EXPECT_EQ(r.hud->healAd->ActiveSelf(), a.healAd) << a.hearts << " left";
        EXPECT_TRUE(r.hud->hurtImg->ActiveSelf());
        for (int i = 0; i < SaveManager::kMaxHearts; ++i) EXPECT_EQ(r.hud->hearts[size_t(i)]->ActiveSelf(), i < a.hearts);
    }
    EXPECT_TRUE(r.player->isAlive);
}

TEST(PlayerHealth, TheHurtOverlayFlashesAtEachHitAndFadesAwayEvenWithTheClockStopped) {
    Range r;
    // The alpha set here is the full strength that each new hit has to bring back, also after the
    // overlay has faded out and been switched off.
    auto* overlay = r.hud->hurtImg->AddComponent<engine::Image>([](engine::Image& i) { i.color = {0.8f, 0, 0, 0.35f}; });
    // The second round repeats the fade with game time stopped, so a fade that followed the time
    // scale would stay at full strength and fail.
    for (const float timeScale : {1.0f, 0.0f}) {
        SCOPED_TRACE(timeScale);
        engine::Time::SetTimeScale(timeScale);
        r.player->Damage();
        EXPECT_TRUE(r.hud->hurtImg->ActiveSelf());
        EXPECT_FLOAT_EQ(overlay->Alpha(), 0.35f);
        r.Frames(16);  // 0.25 s
        EXPECT_LT(overlay->Alpha(), 0.3f) << "fading";
        EXPECT_GT(overlay->Alpha(), 0);
        r.Frames(32);  // 0.75 s
        EXPECT_FALSE(r.hud->hurtImg->ActiveSelf()) << "gone";
    }
    engine::Time::SetTimeScale(1);
    r.player->Damage();
    r.Frames(20);
    // The fourth and last hit of this test against five hearts, so none of them meets the last
    // heart and the defeat stays out of the way.
    r.player->Damage();
    EXPECT_FLOAT_EQ(overlay->Alpha(), 0.35f) << "a hit while it fades shows it again at full strength";
    // 24 frames are 0.375 s and the next 24 make 0.75 s, counted from the second hit: the fade
    // starts over and takes its whole length again.
    r.Frames(24);
    EXPECT_TRUE(r.hud->hurtImg->ActiveSelf()) << "and it fades from there";
    r.Frames(24);
    EXPECT_FALSE(r.hud->hurtImg->ActiveSelf());
}

// The hearts on screen and the saved health part ways here: the last heart stays visible while the
// save holds 0, so neither can be worked out from the other after a defeat.
TEST(PlayerHealth, TheLastHeartDefeatsBlocksTheAimAndARetryLeavesExactlyFive) {
    Range r(1);
    r.Target("Untagged");
    r.Press();
    r.player->Damage();
    EXPECT_FALSE(r.player->isAlive);
    EXPECT_EQ(r.Hearts(), 1) << "the last heart stays on screen";
    EXPECT_EQ(r.save->hp, 0);
    EXPECT_TRUE(r.player->dieObj->ActiveSelf());
    EXPECT_FALSE(r.Aiming());
    r.Lift();
    EXPECT_EQ(r.Rounds(Weapon::HandGun), 6) << "no shot after defeat";
    // A hit after the defeat changes nothing; the health must not go to -1.
    r.player->Damage();
    EXPECT_EQ(r.save->hp, 0);

    r.player->ReTry();
    EXPECT_TRUE(r.player->isAlive);
    EXPECT_FALSE(r.player->dieObj->ActiveSelf());
    // Set to five and not added to the one heart still showing, which would make six.
    EXPECT_EQ(r.Hearts(), 5);
    EXPECT_EQ(r.save->hp, 5);
}

// The saved health is set from the hearts shown and stops with them at ten; a gain at ten leaves
// both as they are.
TEST(PlayerHealth, AHeartGainAddsTheNextHeartUpToTenAndTheHealthToSave) {
    const struct {
        int before, after;
    } cases[] = {{4, 5}, {9, 10}, {10, 10}};
    for (const auto& c : cases) {
        Range r(c.before);
        r.player->GetHP();
        EXPECT_EQ(r.Hearts(), c.after);
        EXPECT_EQ(r.save->hp, c.after);
    }
    Range r(2);
    r.player->GetFullHP();
    EXPECT_EQ(r.Hearts(), 10);
    EXPECT_EQ(r.save->hp, 10);
}

TEST(PlayerHealth, EnemyBulletsHurtOnlyOutOfCoverWhileSwordsAndBlastsAlwaysDo) {
    const struct {
        const char* tag;
        bool aiming;
        int hearts;
    } cases[] = {
        {"EnemyBullet", false, 5}, {"EnemyBullet", true, 4}, {"EnemySword", false, 4},
        {"PlayerExplosion", false, 4}, {"Untagged", true, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + (c.aiming ? " aiming" : " in cover"));
        Range r;
        if (c.aiming) r.Press();
        GameObject* hit = GameObject::Create("Hit");
        hit->tag = c.tag;
        hit->transform.SetPosition({0, 1, 0.2f});
        // Reaches from z = 0.1 to 0.3, right at the player, so its trigger volume meets the object
        // as soon as the frames run. At most one heart goes over the three frames, although the
        // object is not moved away by the test.
        hit->AddComponent<engine::BoxCollider>()->size = glm::vec3(0.2f);
        r.Frames(3);
        EXPECT_EQ(r.Hearts(), c.hearts);
    }
}

TEST(PlayerHealth, GivingUpSavesStageZeroAndFiveHeartsThenFadesIntoTheLoadingScene) {
    Range r(1);
    // Anything but 0, so that the reset by Die can be seen.
    r.save->stage = 9;
    const std::string loading = r.dir.File("loading.json");
    test::TempFolder::WriteAll(loading, R"({"objects": [{"name": "Loading"}]})");
    // The only scene in the list, so the load must ask for index 0. The file holds one named
    // object, and finding it is the proof that the scene has changed.
    engine::SceneManager::Get().SetBuildList({loading});
    r.player->Damage();
    r.player->Die();
    EXPECT_FALSE(r.player->dieObj->ActiveSelf());
    EXPECT_EQ(r.save->stage, 0);
    EXPECT_EQ(r.save->hp, 5);
    EXPECT_TRUE(r.engine.GetSystem<engine::SaveStore>().HasKey("data"));
    engine::Image* fade = r.hud->fadeImg.Get();
    EXPECT_TRUE(fade->gameObject().ActiveSelf());
    // After 0.25 s the fade is under way and the scene must still be the old one; the 20 frames
    // that follow bring it to 0.56 s, by which time the new one is loaded.
    r.Frames(16);
    EXPECT_GT(fade->Alpha(), 0);
    EXPECT_EQ(GameObject::Find("/Loading"), nullptr) << "not yet";
    r.Frames(20);
    EXPECT_NE(GameObject::Find("/Loading"), nullptr);
    EXPECT_EQ(engine::SceneManager::Get().ActiveSceneIndex(), 0);
}

TEST(PlayerLifecycle, ASecondPlayerRemovesItsOwnObjectAndTheFirstStaysTheInstance) {
    Range r;
    ASSERT_EQ(Player::instance.Get(), r.player);
    // Held by a handle and not a plain pointer, because the handle turns false once the object is
    // gone, which is what the test asks after the next frame.
    Handle<GameObject> copy(GameObject::Create("Player (copy)"));
    copy->AddComponent<Player>();
    r.Frame();
    EXPECT_FALSE(copy);
    EXPECT_EQ(Player::instance.Get(), r.player);
    EXPECT_EQ(r.player->combo, -1);
    EXPECT_FALSE(r.player->weaponObjects[0]->ActiveSelf()) << "weapons hidden in cover";
    // Shows the model of the weapon in hand and no other; the hand gun at index 0 is the one a new
    // player holds.
    r.player->EquipWeapon(true);
    for (int i = 0; i < Player::kWeaponCount; ++i) EXPECT_EQ(r.player->weaponObjects[size_t(i)]->ActiveSelf(), i == 0);
}
