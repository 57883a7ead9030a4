/*
 * Plays enemies through scripted combat on a stepped engine: the run to the firing spot, volleys,
 * hits, deaths, item drops, the blast and the finishing sequence of the last kill. A test builds a
 * Stage, sets state such as the kill count, weapon or combo directly, starts the group, steps
 * frames and then reads back the enemy, the player, the pool and the time scale. The group has to
 * stay inactive until that setup is done, because activating it resets the enemies and begins
 * their run. Table-driven tests build a new Stage per case, so nothing carries over between cases.
 */
#include "game/enemies/CommonEnemy.h"

#include "engine/anim/Animator.h"
#include "engine/camera/CameraSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/RangeSensor.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/Canvas.h"
#include "game/GameLayers.h"
#include "game/combat/FinishBullet.h"
#include "game/combat/ObjectPooler.h"
#include "game/enemies/CharacterAni.h"
#include "game/enemies/DamageCheck.h"
#include "game/enemies/EnemyParent.h"
#include "game/player/Player.h"
#include "game/progression/GameManager.h"
#include "game/progression/SaveManager.h"
#include "game/services/AudioManager.h"
#include "game/ui/UIManager.h"
#include "tests/support/FiringPosition.h"
#include "tests/support/GameFixtures.h"
#include "tests/support/SourceContent.h"
#include "tests/support/TempFolder.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using engine::GameObject;
using engine::Handle;
using game::CommonEnemy;
using game::Player;
using Weapon = Player::Weapon;
using Effect = game::AudioManager::EffectClips;

namespace {

constexpr float kFrame = 1.0f / 64;  // exact in binary: timers count down without rounding
// The tests look up bullets, effects and pickups under these same tags, so a tag renamed here
// needs the same change in the lookups.
const char* const kPoolTags[] = {"EnemyAttackCanvas", "lockOn", "enemySlowBullet", "enemyBullet", "headshot", "bulletFire",
                                 "getSmallShotgun", "getSmallM4", "getSmallUzi", "getSmallBazooka",
                                 "hitEnemy", "dust", "shotgunCrash", "m4Explosion"};
// The pickups among the pool tags. A drop may be any of the four, so Drops() adds them up instead
// of expecting a particular one.
const char* const kDropTags[] = {"getSmallShotgun", "getSmallM4", "getSmallUzi", "getSmallBazooka"};

// Values that MakeGroup copies onto all three enemies. Tests fill them with designated
// initializers, which C++ requires in declaration order, so reordering the fields breaks those
// calls.
struct EnemySetup {
    // Seconds an enemy waits after activation before it runs to its spot.
    float appearDelay = 0;
    // Seconds from one volley to the next; a gap may also come out one second shorter.
    float fixedAttackDealy = 3;
    // Chance that a volley opens with an aimed shot. The tests use the two ends, 0 for none and
    // 100 for a certain one, so the random roll cannot change their outcome.
    int accuracy = 0;
    float fullHp = 100;
};

/// One firing position: the player at the origin looking along +Z with the main camera and its
/// blender, the finishing bullet, the per-weapon models and muzzles, the damage point and three
/// stray targets; the save state at stage 0, the kill tally, the HUD, the sound player, the pool;
/// and stage 0's group of three shooting enemies at z = 20 whose firing spots are 2 units ahead.
/// The group is built inactive: Start() activates it as the game does.
struct Stage {
    explicit Stage(EnemySetup setup = {}) {
        // Set before the SaveManager is created, so that it works with the temporary folder.
        engine::Application::SetDataPath(dir.Path());
        save = GameObject::Create("SaveManager")->AddComponent<game::SaveManager>([](game::SaveManager& m) {
            m.stage = 0;
            m.completeTutorial = true;
            m.showEnemyTargetIcon = true;
        });
        tally = GameObject::Create("GameManager")->AddComponent<game::GameManager>();
        audio = test::MakeTestAudio();
        GameObject* hudRoot = GameObject::Create("HUD");
        hudRoot->AddComponent<engine::Canvas>();
        hud = hudRoot->AddComponent<game::UIManager>();
        pool = test::MakeTestPool(kPoolTags);
        // The player comes first: MakeGroup hangs the enemies under the EnemyParent that
        // MakePlayer creates.
        MakePlayer();
        MakeGroup(setup);
        Frame();  // the player's first-frame step
    }

    void MakePlayer() {
        camera = test::MakeMainCamera({0, 1.5f, 0});
        brain = camera->GetComponent<engine::CameraBrain>();

        GameObject* finishObject = GameObject::Create("FinishBullet");
        // Starts hidden. Finishing() reads this object's own active flag to tell whether the
        // finishing sequence is running.
        finishObject->SetActive(false);
        GameObject* model = GameObject::Create("Bullet", finishObject);
        vcam = GameObject::Create("BulletCam", finishObject)->AddComponent<engine::VirtualCamera>();
        finish = finishObject->AddComponent<game::FinishBullet>([&](game::FinishBullet& f) {
            f.bullet = Handle(model);
            f.vcam = Handle(vcam);
        });

        GameObject* o = test::MakePlayerObject();
        damagePoint = GameObject::Create("DamagePosition", o);
        // Aimed shots are expected to point here, 1.4 above the player's feet, while stray ones
        // point at a dummy target.
        damagePoint->transform.SetLocalPosition({0, 1.4f, 0});
        resultObj = GameObject::Create("Result");
        // Hidden during play; while this object is active the enemies' volley timers stand still.
        resultObj->SetActive(false);
        GameObject* parentObject = GameObject::Create("EnemyParent");
        enemyParent = parentObject->AddComponent<game::EnemyParent>();
        player = o->AddComponent<Player>([&](Player& p) {
            p.mainCam = Handle(camera);
            p.finishBullet = Handle(finish);
            p.damagePosition = Handle(damagePoint);
            p.resultObj = Handle(resultObj);
            p.enemyParent = Handle(enemyParent);
            test::firing::StrayTargets(p, *o);
            test::firing::Weapons(p, *o, {0.3f, 1.2f, 0.5f});
        });
    }

    void MakeGroup(const EnemySetup& setup) {
        group = GameObject::Create("Group0", &enemyParent->gameObject());
        // Switched off before the enemies are added, so their start-up waits for Start() and a
        // test can still change their fields.
        group->SetActive(false);
        enemyParent->enemies.push_back(Handle(group));
        for (int i = 0; i < 3; ++i) {
            GameObject* e = GameObject::Create("Enemy" + std::to_string(i), group);
            e->tag = "Enemy";
            // The enemies stand at x = -4, 0 and 4. Each firing spot has the same x and z = 18, so
            // the run covers 2 units, which takes 0.5 s at 4 units per second.
            e->transform.SetLocalPosition({4.0f * float(i) - 4, 0, 20});
            e->AddComponent<engine::Animator>()->controller = game::CharacterAni::kController;
            e->AddComponent<game::CharacterAni>();
            e->AddComponent<engine::Rigidbody>();
            auto* body = e->AddComponent<engine::CapsuleCollider>();
            body->isTrigger = true;  // the reset makes it solid
            GameObject* headObject = GameObject::Create("Head", e);
            headObject->tag = "Enemy";
            // HeadOf() repeats this height of 1.7; change both together.
            headObject->transform.SetLocalPosition({0, 1.7f, 0});
            auto* head = headObject->AddComponent<engine::SphereCollider>();
            head->isTrigger = true;
            GameObject* gun = GameObject::Create("Gun", e);
            gun->transform.SetLocalPosition({0.3f, 1.3f, 0.6f});
            e->AddComponent<engine::RangeSensor>([](engine::RangeSensor& s) {
                // The farthest enemies start about 20.4 units from the player, well inside this
                // range.
                s.sensorRange = 30;
                s.detectionLayers = engine::Layers::Mask(int(game::GameLayer::Player));
                s.detectsTriggers = true;
            });
            // Added after the animator, rigidbody and sensor of the same object. The callback
            // leaves rb and sensor alone, yet the tests read both from the finished component.
            enemies.push_back(e->AddComponent<CommonEnemy>([&](CommonEnemy& c) {
                c.fullHp = setup.fullHp;
                c.destPosition = {4.0f * float(i) - 4, 0, 18};
                c.appearDelay = setup.appearDelay;
                c.fixedAttackDealy = setup.fixedAttackDealy;
                c.accuracy = setup.accuracy;
                c.gunTransform = Handle(gun);
                // The order matters to the tests: index 0 is the head and index 1 the body, which
                // the reset makes solid.
                c.colliders = {Handle<engine::Collider>(head), Handle<engine::Collider>(body)};
            }));
            headObject->AddComponent<game::DamageCheck>([&](game::DamageCheck& d) {
                d.bodyPart = game::DamageCheck::BodyPart::Head;
                // Relies on the enemy having just been pushed, so back() is the owner of this
                // head.
                d.commonEnemy = Handle(enemies.back());
            });
        }
    }

    void Start() { group->SetActive(true); }
    /// Leaves enemy `i` the only one at work (the group still counts three).
    CommonEnemy& Only(int i) {
        // Changes each enemy's own flag, so it can be called before Start() and still holds once
        // the group becomes active.
        for (int k = 0; k < 3; ++k) enemies[size_t(k)]->gameObject().SetActive(k == i);
        return *enemies[size_t(i)];
    }
    /// Starts the group and runs until every enemy stands at its firing spot.
    void StartAndArrive() {
        Start();
        // Enough for the 0.5 s run with no appear delay. Tests that set a delay or move the firing
        // spot call Start() and Run() themselves.
        Run(0.6f);
    }

    void Frame(float seconds = kFrame) { engine.Step(seconds); }
    /// Runs `seconds` of real time in frames of 1/64 s.
    void Run(float seconds) {
        // Rounds up to whole frames: 0.6 s is 38.4 frames, so 39 are run. The small slack keeps a
        // duration that lands a rounding error above a whole number of frames from costing one
        // more.
        for (float t = 0; t < seconds - 1e-4f; t += kFrame) Frame();
    }
    /// Runs frames until `done` holds; false when `limit` real seconds pass first.
    template <class F>
    bool RunUntil(F done, float limit) {
        for (float t = 0; t < limit; t += kFrame) {
            // Tested before stepping, so a condition that already holds uses no frame, and the
            // scene is left exactly as it was on the frame that met it.
            if (done()) return true;
            Frame();
        }
        // The last frame stepped may be the one that meets the condition.
        return done();
    }

    // Includes instances that have gone back to the pool, so it tells whether something was ever
    // spawned; Active() counts just those showing now.
    std::vector<GameObject*> Instances(const std::string& tag) const { return test::PoolInstances(*pool, tag); }
    int Active(const std::string& tag) const {
        int n = 0;
        for (GameObject* o : Instances(tag)) n += o->ActiveInHierarchy();
        return n;
    }
    int Drops() const {
        int n = 0;
        for (const char* tag : kDropTags) n += Active(tag);
        return n;
    }
    bool HasPlayed(Effect e) const { return std::ranges::count(test::PlayedEffects(*audio), e) > 0; }
    bool Finishing() const { return finish->gameObject().ActiveSelf(); }
    static glm::vec3 HeadOf(const CommonEnemy& e) { return e.transform().Position() + glm::vec3(0, 1.7f, 0); }
    static bool Faces(const GameObject& o, const glm::vec3& point) {
        // A dot product above 0.999 allows about 2.5 degrees of error, pitch included. The point
        // must differ from the object's position, or the normalized direction is undefined.
        return glm::dot(o.transform.Forward(), glm::normalize(point - o.transform.Position())) > 0.999f;
    }

    test::SourceContent content;  // characters read the game's controller
    test::TempFolder dir{"fl_enemy"};
    // Members are destroyed in reverse order, so the engine goes down while the temporary folder
    // and the content setting declared above still exist.
    engine::Engine engine;
    // This pointer and those below refer to objects living in the engine's scene; the Stage does
    // not delete them.
    game::SaveManager* save = nullptr;
    game::GameManager* tally = nullptr;
    game::AudioManager* audio = nullptr;
    game::UIManager* hud = nullptr;
    game::ObjectPooler* pool = nullptr;
    engine::Camera* camera = nullptr;
    engine::CameraBrain* brain = nullptr;
    engine::VirtualCamera* vcam = nullptr;
    game::FinishBullet* finish = nullptr;
    GameObject* damagePoint = nullptr;
    GameObject* resultObj = nullptr;
    game::EnemyParent* enemyParent = nullptr;
    Player* player = nullptr;
    GameObject* group = nullptr;
    std::vector<CommonEnemy*> enemies;
};

}  // namespace

TEST(CommonEnemyRun, ResetsWaitsRunsToItsSpotAndFacesThePlayer) {
    Stage s({.appearDelay = 1});
    CommonEnemy& e = *s.enemies[1];
    s.Start();
    // No frame has run since Start(), so these checks show that the reset happens during
    // activation itself.
    EXPECT_TRUE(e.isAlive);
    EXPECT_FALSE(e.startAttack);
    EXPECT_FALSE(e.colliders[1]->isTrigger) << "the body volume is made solid";
    EXPECT_TRUE(e.rb->isKinematic);
    // Rounds up to 63 frames, or 0.984 s, just short of the 1 s wait.
    s.Run(0.98f);
    EXPECT_EQ(e.transform().LocalPosition(), glm::vec3(0, 0, 20)) << "still waiting";
    s.Run(0.27f);  // the wait, then a quarter of a second into the run of 2 units at 4 per second
    EXPECT_NEAR(e.transform().LocalPosition().z, 19, 0.1f);
    EXPECT_FALSE(e.startAttack);
    // Brings the total to 101 frames, about 1.58 s, past the 1 s wait plus the 0.5 s run.
    s.Run(0.3f);
    EXPECT_EQ(e.transform().LocalPosition(), glm::vec3(0, 0, 18));
    EXPECT_TRUE(e.startAttack);
    EXPECT_TRUE(Stage::Faces(e.gameObject(), s.player->transform().Position()));
}

TEST(CommonEnemyRun, ADeadEnemyIsFullyResetWhenItsGroupComesBack) {
    Stage s;
    CommonEnemy& e = *s.enemies[0];
    s.StartAndArrive();
    e.ExplosionDamage();
    s.Run(0.25f);
    ASSERT_FALSE(e.isAlive);
    ASSERT_FALSE(e.rb->isKinematic) << "thrown by the blast";
    // Activating the group again must repeat the whole reset; the checks that follow run without a
    // frame in between.
    s.group->SetActive(false);
    s.group->SetActive(true);
    EXPECT_TRUE(e.isAlive);
    EXPECT_EQ(e.hp, e.fullHp);
    // Back at the place it was built, not at z = 18 where the blast caught it.
    EXPECT_EQ(e.transform().LocalPosition(), glm::vec3(-4, 0, 20));
    EXPECT_TRUE(e.rb->isKinematic);
    for (const auto& c : e.colliders) EXPECT_TRUE(c->Enabled());
    EXPECT_FALSE(e.GetComponent<engine::Animator>()->GetBool("Death_b"));
}

TEST(CommonEnemyVolley, AccuracyDecidesWhetherEachVolleyOpensWithAnAimedShot) {
    struct Case {
        int accuracy;
        const char* bullet;
    };
    for (const Case c : {Case{0, "enemyBullet"}, Case{100, "enemySlowBullet"}}) {
        SCOPED_TRACE(c.accuracy);
        Stage s({.fixedAttackDealy = 1.5f, .accuracy = c.accuracy});
        // With a single enemy at work, whatever appears in the pool can be traced to it.
        CommonEnemy& e = s.Only(1);
        s.StartAndArrive();
        if (c.accuracy == 100) {
            ASSERT_TRUE(e.arrowCanvas) << "the roll on arrival";
            EXPECT_EQ(e.arrowCanvas->Parent(), &e.gameObject());
            EXPECT_EQ(e.arrowCanvas->transform.LocalPosition(), glm::vec3(0, 2.5f, 0));
        } else {
            EXPECT_FALSE(e.arrowCanvas) << "the roll on arrival";
        }
        // The volley: the animator's "Shoot" event fires the bullet, its "EndShoot" rolls again.
        ASSERT_TRUE(s.RunUntil([&] { return !s.Instances(c.bullet).empty(); }, 3));
        GameObject& bullet = *s.Instances(c.bullet).front();
        if (c.accuracy == 100) {
            EXPECT_TRUE(Stage::Faces(bullet, s.damagePoint->transform.Position()));
            EXPECT_EQ(s.Instances("lockOn").size(), 1u);
            GameObject& warning = *s.Instances("EnemyAttackCanvas").front();
            EXPECT_FALSE(warning.ActiveSelf()) << "back in the pool";
            EXPECT_EQ(warning.Parent(), &s.pool->gameObject());
        } else {
            // The dummy is picked at run time, so facing any one of them is enough.
            bool atDummy = false;
            for (const auto& d : s.player->dummyTargets) atDummy |= Stage::Faces(bullet, d->transform.Position());
            EXPECT_TRUE(atDummy) << "a stray shot goes at one of the points near the player";
            EXPECT_TRUE(s.Instances("EnemyAttackCanvas").empty()) << "accuracy 0 never warns";
        }
        // Exact equality works because RunUntil stops on the frame the bullet appears, before it
        // has flown.
        EXPECT_EQ(bullet.transform.Position(), e.gunTransform->transform.Position());
        EXPECT_TRUE(s.HasPlayed(Effect::EnemyShot));
        ASSERT_TRUE(s.RunUntil([&] { return !e.GetComponent<engine::Animator>()->GetBool("Shoot_b"); }, 1)) << "the volley ends";
        EXPECT_EQ(bool(e.arrowCanvas), c.accuracy == 100) << "the roll at the end of the volley";
    }
}

TEST(CommonEnemyVolley, VolleysComeEveryFixedDelayOrOneSecondSoonerAndPauseDuringTheResult) {
    Stage s({.fixedAttackDealy = 3});
    CommonEnemy& e = s.Only(1);
    s.StartAndArrive();
    int volleys = 0;
    bool shooting = false;
    std::vector<float> gaps;
    float since = 0;
    for (float t = 0; t < 30; t += kFrame) {
        s.Frame();
        since += kFrame;
        const bool now = e.GetComponent<engine::Animator>()->GetBool("Shoot_b");
        // Shoot_b stays set for a whole volley, so the change from false to true marks its start.
        if (now && !shooting) {
            ++volleys;
            // The first volley has no predecessor to measure from, so gaps begin with the second.
            if (volleys > 1) gaps.push_back(since);
            since = 0;
        }
        shooting = now;
    }
    ASSERT_GE(gaps.size(), 5u);
    bool sawShort = false, sawLong = false;
    for (float g : gaps) {
        // The tolerance of 0.05 s is about three frames either way, far less than the 1 s between
        // the two permitted gaps.
        const bool isShort = std::abs(g - 2) < 0.05f, isLong = std::abs(g - 3) < 0.05f;
        EXPECT_TRUE(isShort || isLong) << g;
        sawShort |= isShort;
        sawLong |= isLong;
    }
    EXPECT_TRUE(sawShort && sawLong) << "both draws of r show up over ten volleys";

    s.resultObj->SetActive(true);
    const float before = e.attackDelay;
    // Longer than the 3 s between volleys, so a running timer would certainly have changed the
    // value.
    s.Run(5);
    EXPECT_EQ(e.attackDelay, before) << "the timer stands still while the result is shown";
}

TEST(CommonEnemyVolley, AWarningAlreadyUpIsNotHungTwice) {
    // The long delay keeps the enemy's own volleys away while the test sends the animation events
    // by hand.
    Stage s({.fixedAttackDealy = 10, .accuracy = 100});
    CommonEnemy& e = s.Only(0);
    s.StartAndArrive();
    ASSERT_TRUE(e.arrowCanvas);
    // The roll at accuracy 100 succeeds again here, but the warning that is already showing must
    // be kept and not joined by a second one.
    e.AnimationEvent("EndShoot");
    EXPECT_EQ(s.Active("EnemyAttackCanvas"), 1);
    // The first shot uses up the roll and returns the warning. The second has no new roll behind
    // it, so it is stray even at accuracy 100.
    e.AnimationEvent("Shoot");
    e.AnimationEvent("Shoot");
    EXPECT_EQ(s.Instances("enemySlowBullet").size(), 1u) << "only the first shot after the roll is aimed";
    EXPECT_EQ(s.Instances("enemyBullet").size(), 1u);
    EXPECT_EQ(s.Active("EnemyAttackCanvas"), 0);
}

TEST(CommonEnemyHit, ABodyHitDuringTheRunStopsItThereAndTheFirstVolleyIsStray) {
    Stage s({.fixedAttackDealy = 1, .accuracy = 100});
    CommonEnemy& e = s.Only(1);
    e.destPosition = {0, 0, 10};  // 10 units: 2.5 s of running
    s.Start();
    // 64 frames at 4 units per second cover 4 of the 10 units, which puts the enemy at z = 16.
    s.Run(1);
    // An Uzi hit takes 50 of the 100 health, so the enemy survives and can go on to shoot.
    s.player->weapon = Weapon::Uzi;
    e.BodyDamaga(Stage::HeadOf(e));
    const glm::vec3 stopped = e.transform().LocalPosition();
    EXPECT_NEAR(stopped.z, 16, 0.1f);
    EXPECT_TRUE(e.startAttack);
    EXPECT_FALSE(e.arrowCanvas) << "no roll without the run's completion";
    ASSERT_TRUE(s.RunUntil([&] { return !s.Instances("enemyBullet").empty(); }, 2));
    EXPECT_TRUE(s.Instances("enemySlowBullet").empty());
    // The interrupted run must not resume: the enemy shoots from where it was hit.
    EXPECT_EQ(e.transform().LocalPosition(), stopped);
    ASSERT_TRUE(s.RunUntil([&] { return bool(e.arrowCanvas); }, 1)) << "the end of the volley rolls";
}

TEST(CommonEnemyHit, ABodyHitDuringTheWaitStartsTheAttackAndTheRunStillFollows) {
    Stage s({.appearDelay = 1, .fixedAttackDealy = 10, .accuracy = 100});
    CommonEnemy& e = *s.enemies[1];
    s.Start();
    s.Run(0.5f);
    // Unlike a hit during the run, one during the wait leaves the coming run in place, so attack
    // and run overlap.
    e.BodyDamaga(Stage::HeadOf(e));
    EXPECT_TRUE(e.startAttack);
    s.Run(0.25f);
    EXPECT_EQ(e.transform().LocalPosition(), glm::vec3(0, 0, 20));
    EXPECT_LT(e.attackDelay, 10) << "the volley timer counts while it waits";
    // 100 frames, about 1.56 s, have now passed since the start: the 1 s wait, the 0.5 s run and a
    // small margin.
    s.Run(0.8f);
    EXPECT_EQ(e.transform().LocalPosition(), glm::vec3(0, 0, 18)) << "the wait's end still runs it to its spot";
    EXPECT_TRUE(e.arrowCanvas) << "and it rolls on arrival";
}

TEST(CommonEnemyHit, EveryBodyHitPostponesTheVolleyAndDamagesByWeapon) {
    struct Case {
        Weapon weapon;
        float hpLeft;
    };
    // A full health of 1000 lets every weapon's damage show without killing: 70 for the hand gun,
    // 300 for the shotgun and the bazooka, 100 for the M4 and 50 for the Uzi.
    const Case cases[] = {{Weapon::HandGun, 930}, {Weapon::ShotGun, 700}, {Weapon::M4, 900}, {Weapon::Uzi, 950}, {Weapon::Bazooka, 700}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.weapon));
        Stage s({.fixedAttackDealy = 4, .fullHp = 1000});
        CommonEnemy& e = *s.enemies[2];
        s.StartAndArrive();
        s.Run(1);
        // The timer must have dropped visibly first, or its return to 4 below would prove nothing.
        ASSERT_LT(e.attackDelay, 3.5f);
        s.player->weapon = c.weapon;
        const glm::vec3 at = Stage::HeadOf(e) - glm::vec3(0, 0.5f, 0);
        e.BodyDamaga(at);
        EXPECT_EQ(e.attackDelay, 4);
        EXPECT_EQ(e.hp, c.hpLeft);
        EXPECT_EQ(e.damPos, at);
        EXPECT_TRUE(e.isAlive);
        // The effect's tag depends on the weapon; a sum of 1 shows that exactly one of these three
        // effects is active.
        EXPECT_EQ(s.Active("hitEnemy") + s.Active("m4Explosion") + s.Active("dust"), 1) << "the weapon's hit effect";
    }
}

TEST(CommonEnemyLastBullet, TheLastEnemysHeadShotRunsTheFinishingSequenceOnRealTime) {
    Stage s;
    CommonEnemy& e = *s.enemies[2];
    s.StartAndArrive();
    s.tally->killCount = 2;  // the other two are counted
    s.player->weapon = Weapon::M4;
    const glm::vec3 hit = Stage::HeadOf(e);
    e.HeadShotDamaga(hit);

    EXPECT_EQ(s.tally->headShotCount, 1);
    // The hit stops game time and holds back the damage: the enemy stays alive while the bullet
    // flies, and dies at about 3 s of real time.
    EXPECT_EQ(engine::Time::TimeScale(), 0);
    EXPECT_TRUE(e.isAlive);
    EXPECT_TRUE(s.Finishing());
    // Index 2 belongs to the M4, both in the weapon models and in the muzzle positions.
    EXPECT_TRUE(s.player->weaponObjects[2]->ActiveSelf());
    EXPECT_EQ(s.finish->transform().Position(), s.player->bulletPos[2]->transform.Position());
    EXPECT_EQ(s.finish->targetPos, hit);
    EXPECT_EQ(s.brain->defaultBlend.time, 0);
    EXPECT_EQ(s.Instances("bulletFire").size(), 1u);
    // The head shot effect belongs to a kill that happens at once, so it must not show here.
    EXPECT_TRUE(s.Instances("headshot").empty());
    EXPECT_TRUE(s.HasPlayed(Effect::LastBullet));

    // The frame length is exact in binary, so this gives exactly 191 frames; the next one lands on
    // 3 s and passes the moment of death.
    s.Run(2.984375f);  // 191 frames
    EXPECT_TRUE(e.isAlive) << "alive until 2.99 s";
    EXPECT_EQ(engine::Time::TimeScale(), 0);
    EXPECT_EQ(engine::CameraSystem::Get().ActiveImpulses(), 0u);
    s.Frame();  // 3 s
    EXPECT_FALSE(e.isAlive);
    // Time restarts at a tenth of normal speed and begins to climb at once, hence the tolerance.
    EXPECT_NEAR(engine::Time::TimeScale(), 0.1f, 0.03f);
    EXPECT_TRUE(s.brain->ignoreTimeScale);
    EXPECT_EQ(s.brain->defaultBlend.time, 0.25f);
    EXPECT_FALSE(s.finish->bullet->ActiveSelf());
    EXPECT_TRUE(s.HasPlayed(Effect::EnemyDamage));
    EXPECT_GT(engine::CameraSystem::Get().ActiveImpulses(), 0u);
    EXPECT_EQ(s.Active("m4Explosion"), 1) << "the hit effect at the hit point";
    EXPECT_EQ(s.Instances("m4Explosion").front()->transform.Position(), hit);
    for (const auto& w : s.player->weaponObjects) EXPECT_FALSE(w->ActiveSelf()) << "the models go at 3 s";
    EXPECT_TRUE(s.Finishing());

    s.Run(0.5f);
    EXPECT_NEAR(s.vcam->lens.fieldOfView, 60, 0.01f);
    s.Run(0.5f);  // 1 s into the time scale's return: OutCubic at one half is 0.875
    EXPECT_NEAR(engine::Time::TimeScale(), 0.1f + 0.9f * 0.875f, 0.03f);
    // 71 more frames take the climb past its 2 s length, so the scale must now be exactly 1 while
    // the sequence itself still runs.
    s.Run(1.1f);
    EXPECT_EQ(engine::Time::TimeScale(), 1);
    EXPECT_TRUE(s.Finishing());
    s.Run(1.0f);  // 6.1 s
    EXPECT_FALSE(s.Finishing());
    EXPECT_FALSE(s.brain->ignoreTimeScale);
}

// A pause (the window losing the focus, or a menu) at any moment of the finishing sequence, frozen
// stop or slow motion, stands the whole sequence still, and it goes on from there once resumed.
TEST(CommonEnemyLastBullet, APauseAnywhereInTheFinishingSequenceFreezesItAndItResumesWhereItWas) {
    struct Case {
        const char* moment;
        float at;  // real seconds into the sequence
    };
    for (const Case c : {Case{"the bullet's flight, time stopped", 1.5f}, Case{"the slow motion", 3.5f}}) {
        SCOPED_TRACE(c.moment);
        Stage s;
        CommonEnemy& e = *s.enemies[2];
        s.StartAndArrive();
        s.tally->killCount = 2;
        s.player->weapon = Weapon::M4;
        e.HeadShotDamaga(Stage::HeadOf(e));
        s.Run(c.at);
        const bool alive = e.isAlive;
        const float scale = engine::Time::TimeScale();
        const glm::vec3 bullet = s.finish->transform().Position();

        engine::InputSystem::Get().QueueFocus(false);
        // This frame still advances the sequence, which is why the scale is read again after it
        // and compared with some tolerance.
        s.Frame();  // the pause counts from the next frame
        const float scaleAtPause = engine::Time::TimeScale();
        EXPECT_NEAR(scaleAtPause, scale, 0.05f);
        // Longer than the whole six-second sequence, so if any part of it kept running, the checks
        // below would show it.
        s.Run(10);
        EXPECT_EQ(e.isAlive, alive);
        EXPECT_EQ(engine::Time::TimeScale(), scaleAtPause) << "the game's own scale, neither 0 nor 1";
        EXPECT_TRUE(s.Finishing());
        // Holds for the case at 1.5 s; by 3.5 s the enemy is dead and the bullet's flight is over.
        if (alive) {
            EXPECT_NE(s.finish->transform().Position(), bullet) << "it flew in the frame before the pause";
        }

        engine::InputSystem::Get().QueueFocus(true);
        s.Frame();
        // The rest of the six seconds, as if nothing had happened.
        s.Run(6.0f - c.at - 2 * kFrame - 0.1f);
        // In both cases 378 frames of the sequence, about 5.91 s, have run by now, counting the
        // one before the pause and the one that resumed it. The 13 frames that follow cross the
        // six-second mark.
        EXPECT_FALSE(e.isAlive);
        EXPECT_TRUE(s.Finishing());
        s.Run(0.2f);
        EXPECT_FALSE(s.Finishing());
        EXPECT_EQ(engine::Time::TimeScale(), 1);
    }
}

TEST(CommonEnemyLastBullet, OnlyALethalBulletOnTheLastEnemyStartsTheSequence) {
    enum class Hit { Head, Body, Blast };
    struct Case {
        const char* name;
        int killCount;
        Hit hit;
        Weapon weapon;
        float fullHp;
        bool finishing;
        bool alive;
    };
    // With three enemies in the group, two counted kills make the target the last one. A hand gun
    // takes 70, so 70 health is lethal and 71 leaves 1. Rows that start the sequence expect the
    // enemy alive, since its death comes later; the bazooka and the blast kill at once and skip
    // the sequence.
    const Case cases[] = {
        {"head shot on the last enemy", 2, Hit::Head, Weapon::HandGun, 100, true, true},
        {"lethal body hit on the last enemy", 2, Hit::Body, Weapon::HandGun, 70, true, true},
        {"lethal shotgun hit on the last enemy", 2, Hit::Body, Weapon::ShotGun, 300, true, true},
        {"body hit that leaves health", 2, Hit::Body, Weapon::HandGun, 71, false, true},
        {"bazooka body hit", 2, Hit::Body, Weapon::Bazooka, 100, false, false},
        {"blast", 2, Hit::Blast, Weapon::HandGun, 100, false, false},
        {"head shot while the previous kill is not counted yet", 1, Hit::Head, Weapon::HandGun, 100, false, false},
        {"head shot with two enemies left", 0, Hit::Head, Weapon::HandGun, 100, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage s({.fullHp = c.fullHp});
        CommonEnemy& e = *s.enemies[0];
        s.StartAndArrive();
        s.tally->killCount = c.killCount;
        s.player->weapon = c.weapon;
        switch (c.hit) {
            case Hit::Head: e.HeadShotDamaga(Stage::HeadOf(e)); break;
            case Hit::Body: e.BodyDamaga(Stage::HeadOf(e)); break;
            case Hit::Blast: e.ExplosionDamage(); break;
        }
        EXPECT_EQ(s.Finishing(), c.finishing);
        EXPECT_EQ(engine::Time::TimeScale(), c.finishing ? 0 : 1);
        EXPECT_EQ(e.isAlive, c.alive);
        // The head shot effect is expected just when the kill is immediate; the finishing sequence
        // replaces it.
        EXPECT_EQ(s.Instances("headshot").size(), c.hit == Hit::Head && !c.finishing ? 1u : 0u);
    }
}

// The tally's side of a death: GameManager counts it.
TEST(CommonEnemyDeath, EachDeathIsCountedOneAndAHalfRealSecondsLater) {
    Stage s;
    // This enemy hides itself when blown up, so its kill has to be counted after its object has
    // gone inactive.
    s.enemies[2]->disappearAfterExplosion = true;
    s.StartAndArrive();
    s.enemies[0]->HeadShotDamaga(Stage::HeadOf(*s.enemies[0]));
    s.Run(1.5f);
    EXPECT_EQ(s.tally->killCount, 1);
    // The second dies; the third 0.5 s later, before the second is counted: no finishing shot.
    s.enemies[1]->HeadShotDamaga(Stage::HeadOf(*s.enemies[1]));
    engine::Time::SetTimeScale(0);  // delayed calls run on real time
    s.Run(0.5f);
    s.enemies[2]->ExplosionDamage();
    EXPECT_FALSE(s.Finishing());
    EXPECT_FALSE(s.enemies[2]->gameObject().ActiveSelf()) << "gone with the blast";
    // 1.5 s after the second death but 1 s after the third, so one more kill is counted; the next
    // half second brings in the last.
    s.Run(1.0f);
    EXPECT_EQ(s.tally->killCount, 2);
    s.Run(0.5f);
    EXPECT_EQ(s.tally->killCount, 3) << "a hidden enemy's kill still counts";
}

TEST(CommonEnemyDeath, DeathReturnsTheWarningDisablesTheVolumesAndRaisesTheCombo) {
    Stage s({.accuracy = 100});
    CommonEnemy& e = s.Only(1);
    s.StartAndArrive();
    ASSERT_TRUE(e.arrowCanvas);
    // Kept apart because the death clears the enemy's own handle to the warning.
    GameObject* warning = e.arrowCanvas.Get();
    const int combo = s.player->combo;
    e.HeadShotDamaga(Stage::HeadOf(e));
    EXPECT_FALSE(e.isAlive);
    EXPECT_FALSE(e.arrowCanvas);
    EXPECT_FALSE(warning->ActiveSelf());
    EXPECT_EQ(warning->Parent(), &s.pool->gameObject());
    for (const auto& c : e.colliders) EXPECT_FALSE(c->Enabled());
    EXPECT_EQ(s.player->combo, combo + 1);
    EXPECT_EQ(s.player->bonusKill, 100);
    EXPECT_EQ(s.Active("headshot"), 1);
    // The effect is placed 0.4 above the hit point.
    EXPECT_EQ(s.Instances("headshot").front()->transform.Position(), Stage::HeadOf(e) + glm::vec3(0, 0.4f, 0));
    EXPECT_TRUE(e.GetComponent<engine::Animator>()->GetBool("Death_b"));
    // Dead is dead: no more hits, no volleys.
    e.BodyDamaga(Stage::HeadOf(e));
    e.HeadShotDamaga(Stage::HeadOf(e));
    EXPECT_EQ(s.tally->headShotCount, 1);
    // Longer than the 3 s volley delay, so an enemy still at work would have fired by now.
    s.Run(4);
    EXPECT_TRUE(s.Instances("enemyBullet").empty());
}

TEST(CommonEnemyDeath, TheBonusCounterAndTheComboMakeAtMostOneDrop) {
    struct Case {
        const char* name;
        float bonusBefore;
        int comboBefore;
        int drops;
        float bonusAfter;
    };
    // A kill here adds 100 to the bonus and 1 to the combo. 1000 + 100 = 1100 does not pass the
    // limit, so nothing drops; 1001 + 100 = 1101 passes it, drops an item and resets the bonus to
    // 0. A drop from the combo leaves the bonus at 100. When both are due, one item appears and
    // the bonus is still reset.
    const Case cases[] = {
        {"bonus reaching exactly 1100", 1000, 0, 0, 1100},
        {"bonus passing 1100", 1001, 0, 1, 0},
        {"combo reaching 5", 0, 4, 1, 100},
        {"combo of 4", 0, 3, 0, 100},
        {"both at once", 1050, 4, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage s;
        CommonEnemy& e = *s.enemies[0];
        s.StartAndArrive();
        s.player->bonusKill = c.bonusBefore;
        s.player->combo = c.comboBefore;
        s.player->comboDelay = 10;
        e.HeadShotDamaga(Stage::HeadOf(e));
        EXPECT_EQ(s.player->combo, c.comboBefore + 1);
        EXPECT_EQ(s.Drops(), c.drops);
        EXPECT_EQ(s.player->bonusKill, c.bonusAfter);
        EXPECT_EQ(s.HasPlayed(Effect::GetItem), c.drops > 0);
        if (c.drops == 0) continue;
        for (const char* tag : kDropTags) {
            if (s.Active(tag) == 0) continue;
            GameObject& pickup = *s.Instances(tag).front();
            // The pickup hangs under the HUD, so its position is in screen coordinates and is
            // compared with the enemy's projected position.
            EXPECT_EQ(pickup.Parent(), &s.hud->gameObject());
            const glm::vec3 screen = s.camera->WorldToScreenPoint(e.transform().Position());
            EXPECT_NEAR(pickup.transform.Position().x, screen.x, 0.01f);
            EXPECT_NEAR(pickup.transform.Position().y, screen.y, 0.01f);
        }
    }
}

TEST(CommonEnemyBlast, TheThrownBodyFreezesOnceItFallsBelowTheHeightItWasHitAt) {
    Stage s;
    CommonEnemy& e = *s.enemies[1];
    s.StartAndArrive();
    const glm::vec3 hitAt(1, 2, 3);
    e.BodyDamaga(hitAt);  // a bullet first: the blast shows its effect at that hit's point
    // The height at the moment of the blast, which the falling body has to pass before it freezes.
    const float y = e.transform().Position().y;
    e.ExplosionDamage();
    EXPECT_FALSE(e.isAlive) << "300 of 100";
    EXPECT_EQ(e.damPos, hitAt);
    for (GameObject* fx : s.Instances("hitEnemy")) EXPECT_EQ(fx->transform.Position(), hitAt);
    float top = y;
    // The condition also records the highest point, since it is evaluated once per frame. It
    // relies on the blast having already made the body non-kinematic; otherwise the first check
    // would end the wait.
    ASSERT_TRUE(s.RunUntil(
        [&] {
            top = std::max(top, e.transform().Position().y);
            return e.rb->isKinematic;
        },
        3));
    EXPECT_GT(top, y + 0.3f) << "thrown upward";
    const float frozenAt = e.transform().Position().y;
    EXPECT_LT(frozenAt, y);
    s.Run(1);
    // Exact equality, because a kinematic body is no longer moved by gravity.
    EXPECT_EQ(e.transform().Position().y, frozenAt);
}

TEST(CommonEnemySight, CheckInsightTellsWhetherTheSensorDetectsAnything) {
    Stage s;
    CommonEnemy& e = *s.enemies[0];
    s.StartAndArrive();
    EXPECT_TRUE(e.CheckInsight()) << "the player is in range";
    // The enemy stands about 18.4 units from the player, far outside a range of 5.
    e.sensor->sensorRange = 5;
    // Gives the sensor a frame to detect again with the new range.
    s.Frame();
    EXPECT_FALSE(e.CheckInsight());
}
