/*
 * Runs a boss through fights in a scene built in code: Arena makes the player, HUD, pool and one
 * boss from a BossSetup, and tests step frames and read back the boss, its animator and what the
 * pool made. An ordinary volley goes through the animator: "Shoot_b" starts the clip, whose
 * "Shoot" and "EndShoot" events fire and end it. A gatling burst runs on its own delays, and
 * hiding or shuttling bosses follow a cycle instead of the attackDelay countdown. Times are
 * compared within a few frames. The last test covers the component that turns the barrels.
 */
#include "game/enemies/Boss.h"

#include "engine/anim/Animator.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/combat/BazookaExplosion.h"
#include "game/combat/ObjectPooler.h"
#include "game/combat/RotateXYZ.h"
#include "game/enemies/CharacterAni.h"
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
#include <cmath>
#include <string>
#include <vector>

using engine::GameObject;
using engine::Handle;
using game::Boss;
using game::Player;
using Behavior = Boss::BehaviorType;
using BossWeapon = Boss::WeaponType;
using Drop = Boss::GetWeapon;
using Weapon = Player::Weapon;
using Effect = game::AudioManager::EffectClips;

namespace {

constexpr float kFrame = 1.0f / 64;  // exact in binary: timers count down without rounding
// "bazookaExplosion" is not listed here because MakeBlast registers it with a real trigger and
// blast component.
const char* const kPoolTags[] = {"enemyBulletEffect", "lockOn", "enemySlowBullet", "enemyBullet", "headshot", "hitEnemy",
                                 "getShotgun", "getM4", "getUzi", "getBazooka", "getHP", "playerExplosion"};

// Tests pass these fields with designated initialisers, which C++ requires in declaration order,
// so moving a field here can break the calls that name it. The defaults give a standing boss with
// 1000 health whose shots all go astray.
struct BossSetup {
    Behavior behavior = Behavior::Stand;
    BossWeapon weapon = BossWeapon::HandGun;
    Drop drop = Drop::None;
    float fullHp = 1000;
    float accuracy = 0;
    bool moveAtStart = false;
    float fixedAttackDealy = 3;
    int tottalShootCount = 3;
    // Both places are at the ducked height of -2, 3 m to either side; a risen boss is at 0.355.
    std::vector<glm::vec3> hidePositions = {{-3, -2, 20}, {3, -2, 20}};
    // The first entry is the spot the shuttling boss fires from, the second the one it hides at.
    std::vector<glm::vec3> moveHidePosition = {{2, 0, 18}, {6, 0, 24}};
    bool withNextPosition = true;
};

/// The player at the origin looking along +Z with the main camera, the damage point and three
/// stray targets; the kill tally, the HUD, the sound player and the pool (with a real blast);
/// and stage 0's group: the boss at (0, 0, 20) with its bar display, muzzle and spinning barrels,
/// and a bystander so that the boss's kill does not clear the group. Setup runs on the first frame.
struct Arena {
    // The order counts: MakeBlast adds to the pool made just before it, and MakeBoss hangs its
    // group under the EnemyParent that MakePlayer creates. The last step runs the first frame, so
    // each test starts one frame, 1/64 s, into the fight.
    explicit Arena(const BossSetup& setup = {}) {
        engine::Application::SetDataPath(dir.Path());
        GameObject::Create("SaveManager")->AddComponent<game::SaveManager>([](game::SaveManager& m) {
            m.stage = 0;
            m.completeTutorial = true;
        });
        tally = GameObject::Create("GameManager")->AddComponent<game::GameManager>();
        audio = test::MakeTestAudio();
        GameObject* hudRoot = GameObject::Create("HUD");
        hudRoot->AddComponent<engine::Canvas>();
        hud = hudRoot->AddComponent<game::UIManager>();
        pool = test::MakeTestPool(kPoolTags);
        MakeBlast();
        MakePlayer();
        MakeBoss(setup);
        Frame();
    }

    void MakeBlast() {
        engine::Scene& scene = engine::Engine::Get().ActiveScene();
        GameObject* blast = scene.CreateObject("fx.bazookaExplosion", &scene.Templates());
        blast->AddComponent<engine::SphereCollider>([](engine::SphereCollider& c) {
            c.isTrigger = true;
            c.radius = 2.5f;
        });
        blast->AddComponent<game::BazookaExplosion>();
        pool->pools.push_back({"bazookaExplosion", Handle(blast)});
    }

    void MakePlayer() {
        camera = test::MakeMainCamera({0, 1.5f, 0});
        GameObject* o = test::MakePlayerObject();
        damagePoint = GameObject::Create("DamagePosition", o);
        damagePoint->transform.SetLocalPosition({0, 1.4f, 0});
        GameObject* parentObject = GameObject::Create("EnemyParent");
        enemyParent = parentObject->AddComponent<game::EnemyParent>();
        player = o->AddComponent<Player>([&](Player& p) {
            p.mainCam = Handle(camera);
            p.damagePosition = Handle(damagePoint);
            p.enemyParent = Handle(enemyParent);
            test::firing::StrayTargets(p, *o);
            test::firing::Weapons(p, *o, {0.3f, 1.2f, 0.5f});
        });
    }

    void MakeBoss(const BossSetup& setup) {
        group = GameObject::Create("Group0", &enemyParent->gameObject());
        enemyParent->enemies.push_back(Handle(group));
        GameObject* b = GameObject::Create("Boss", group);
        GameObject::Create("Bystander", group);
        b->tag = "Boss";
        b->transform.SetLocalPosition({0, 0, 20});
        b->AddComponent<engine::Animator>()->controller = game::CharacterAni::kController;
        b->AddComponent<game::CharacterAni>();
        b->AddComponent<engine::Rigidbody>()->isKinematic = true;
        auto* body = b->AddComponent<engine::CapsuleCollider>([](engine::CapsuleCollider& c) {
            c.center = {0, 1, 0};
            c.height = 2;
        });
        GameObject* gun = GameObject::Create("Muzzle", b);
        gun->transform.SetLocalPosition({0.3f, 1.4f, 0.8f});
        barrels = GameObject::Create("Barrels", gun);
        spinner = barrels->AddComponent<game::RotateXYZ>([](game::RotateXYZ& r) { r.z = 20; });
        // Off at the start, so that a turn of the barrels shows that the boss has switched this
        // on.
        spinner->SetEnabled(false);
        display = GameObject::Create("HPBar", b);
        GameObject* frame = GameObject::Create("Frame", display);
        // The boss is handed only this fill, yet the tests expect HPBar, two levels up, to be
        // switched. Nothing but the hierarchy connects the two, so keep HPBar, Frame and Fill
        // nested like this.
        fill = GameObject::Create("Fill", frame)->AddComponent<engine::Image>();
        GameObject* spot = GameObject::Create("Spot", group);
        // The target of the start move. It hangs under the group and not under the boss, or it
        // would move along with the runner.
        spot->transform.SetPosition({4, 0, 16});
        boss = b->AddComponent<Boss>([&](Boss& x) {
            x.behaviorType = setup.behavior;
            x.weaponType = setup.weapon;
            x.getWeapon = setup.drop;
            x.fullHp = setup.fullHp;
            x.accuracy = setup.accuracy;
            x.moveAtStart = setup.moveAtStart;
            x.hpBar = Handle(fill);
            x.fixedAttackDealy = setup.fixedAttackDealy;
            x.colliders = {Handle<engine::Collider>(body)};
            x.gunTransform = Handle(gun);
            if (setup.withNextPosition) x.nextPositions = {Handle(spot)};
            x.tottalShootCount = setup.tottalShootCount;
            x.hidePositions = setup.hidePositions;
            x.gatlingRotation = Handle(spinner);
            x.moveHidePosition = setup.moveHidePosition;
        });
    }

    void Frame(float seconds = kFrame) { engine.Step(seconds); }
    void Run(float seconds) {
        // Rounds up to whole frames: 0.52 s runs 34 frames. The slack absorbs rounding so that
        // whole lengths do not get one more.
        for (float t = 0; t < seconds - 1e-4f; t += kFrame) Frame();
    }
    /// Runs frames until `done` holds; the seconds it took, or -1 when `limit` passes first.
    template <class F>
    float RunUntil(F done, float limit) {
        // The condition is tested before each frame, so one that already holds gives 0. Callers
        // use that: "> 0" demands that time passes first, while "> -1" only demands that the limit
        // is not missed.
        for (float t = 0; t < limit; t += kFrame) {
            if (done()) return t;
            Frame();
        }
        return done() ? limit : -1;
    }

    engine::Animator& Anim() const { return *boss->GetComponent<engine::Animator>(); }
    bool Firing() const { return Anim().GetBool("Shoot_b"); }
    size_t Made(const std::string& tag) const { return test::PoolMade(*pool, tag); }
    // A shot makes one of two kinds of bullet but a muzzle flash in either case, so counting the
    // flashes counts the shots.
    size_t Shots() const { return Made("enemyBulletEffect"); }
    glm::vec3 At() const { return boss->transform().Position(); }
    bool Faces(const glm::vec3& point) const {
        // Only the heading matters: without this, a target higher or lower than the boss could
        // count as not faced. The limit of 0.999 is about 2.6 degrees.
        glm::vec3 to = point - At();
        to.y = 0;
        return glm::dot(boss->transform().Forward(), glm::normalize(to)) > 0.999f;
    }
    bool Played(Effect e) const { return std::ranges::count(test::PlayedEffects(*audio), e) > 0; }

    // The content, the folder and the engine are declared in this order, so the first two outlast
    // the engine on destruction.
    test::SourceContent content;  // the boss reads the game's controller and its shooting clips
    test::TempFolder dir{"fl_boss"};
    engine::Engine engine;
    game::GameManager* tally = nullptr;
    game::AudioManager* audio = nullptr;
    game::UIManager* hud = nullptr;
    game::ObjectPooler* pool = nullptr;
    engine::Camera* camera = nullptr;
    GameObject* damagePoint = nullptr;
    game::EnemyParent* enemyParent = nullptr;
    Player* player = nullptr;
    GameObject* group = nullptr;
    GameObject* barrels = nullptr;
    game::RotateXYZ* spinner = nullptr;
    GameObject* display = nullptr;
    engine::Image* fill = nullptr;
    Boss* boss = nullptr;
};

}  // namespace

TEST(BossVolley, TimerDrivenBossesFireTheirFirstVolleyAfterTheFixedDelayAndEndItOnTheLastShot) {
    struct Case {
        const char* name;
        Behavior behavior;
        BossWeapon weapon;
        int shootIdleWeapon;  // the controller's weapon number once the volley ends
        int shots;
    };
    const Case cases[] = {
        {"standing hand gun", Behavior::Stand, BossWeapon::HandGun, 1, 3},
        {"random-position sub-machine gun", Behavior::RandomPosition, BossWeapon::SubMachineGun, 7, 5},
        {"seated rifle", Behavior::Sitting, BossWeapon::Rifle, 5, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Arena a({.behavior = c.behavior, .weapon = c.weapon, .fixedAttackDealy = 2.5f, .tottalShootCount = c.shots});
        EXPECT_TRUE(a.boss->isAlive);
        EXPECT_EQ(a.boss->hp, 1000);
        EXPECT_EQ(a.fill->FillAmount(), 1);
        EXPECT_TRUE(a.Faces(a.player->transform().Position())) << "setup faces the player";
        if (c.behavior == Behavior::Sitting) { EXPECT_EQ(a.Anim().GetInteger("Animation_int"), 9); }
        const float first = a.RunUntil([&] { return a.Firing(); }, 5);
        // Two frames of tolerance: the Arena's own first frame may already have counted, and a
        // timer ends on the first frame at or past its time.
        EXPECT_NEAR(first, 2.5f, 2 * kFrame);
        EXPECT_EQ(a.boss->attackDelay, 2.5f) << "the countdown restarts with the volley";
        // The looping clip's "Shoot" events fire the volley; its "EndShoot" ends it on the last.
        EXPECT_GT(a.RunUntil([&] { return !a.Firing(); }, 3), 0);
        EXPECT_EQ(a.Shots(), size_t(c.shots));
        EXPECT_EQ(a.boss->shootCount, 0);
        EXPECT_EQ(a.Anim().GetInteger("WeaponType_int"), c.shootIdleWeapon);
        EXPECT_TRUE(a.Played(Effect::EnemyShot));
        EXPECT_TRUE(a.display->ActiveSelf()) << "a standing boss's bar stays up";
    }
}

TEST(BossVolley, TheStartMoveRunsToItsSpotAfterOneSecondAndHoldsTheCountdown) {
    Arena a({.moveAtStart = true, .fixedAttackDealy = 2});
    EXPECT_NEAR(a.RunUntil([&] { return a.boss->moving; }, 2), 1, 2 * kFrame);
    // Of the 2 s countdown, 1 s passes before the move and 1 s is left. The run itself takes 1 s
    // that does not count, so the volley comes 1 s after the arrival.
    const float during = a.boss->attackDelay;
    EXPECT_NEAR(during, 1, 2 * kFrame);
    a.Run(0.5f);
    EXPECT_EQ(a.boss->attackDelay, during) << "no countdown during the move";
    EXPECT_GT(a.At().x, 0.5f);
    EXPECT_NEAR(a.RunUntil([&] { return !a.boss->moving; }, 2), 0.5f, 2 * kFrame);
    EXPECT_EQ(a.At(), glm::vec3(4, 0, 16));
    EXPECT_TRUE(a.Faces(a.player->transform().Position()));
    EXPECT_EQ(a.Anim().GetInteger("WeaponType_int"), 1);
    EXPECT_NEAR(a.RunUntil([&] { return a.Firing(); }, 3), during, 2 * kFrame) << "the rest of the countdown";
}

TEST(BossVolley, AnEarlyEndShootLeavesTheVolleyRunning) {
    Arena a({.fixedAttackDealy = 10, .tottalShootCount = 3});
    a.boss->attackDelay = 0;
    a.Frame();
    ASSERT_TRUE(a.Firing());
    // A marker value: ending the volley would put the countdown back to 10, so a 4 afterwards
    // shows that the early "EndShoot" did nothing.
    a.boss->attackDelay = 4;
    // The events are called by hand with no frames in between, so the clip can add none of its
    // own.
    a.boss->AnimationEvent("Shoot");
    a.boss->AnimationEvent("EndShoot");
    EXPECT_TRUE(a.Firing());
    EXPECT_EQ(a.boss->shootCount, 1);
    EXPECT_EQ(a.boss->attackDelay, 4) << "ignored";
    a.boss->AnimationEvent("Shoot");
    a.boss->AnimationEvent("Shoot");
    // Now three of three shots are fired, so the same event ends the volley, clears the count and
    // restarts the countdown.
    a.boss->AnimationEvent("EndShoot");
    EXPECT_FALSE(a.Firing());
    EXPECT_EQ(a.boss->shootCount, 0);
    EXPECT_EQ(a.boss->attackDelay, 10);
    EXPECT_EQ(a.Shots(), 3u);
}

TEST(BossGatling, ABurstIs31TimedShotsWhileTheBarrelsSpinAndNoSecondBurstStartsDuringIt) {
    // A countdown shorter than the 7.7 s burst: it is reset, but starts no second burst.
    Arena a({.weapon = BossWeapon::Gatling, .fixedAttackDealy = 3});
    EXPECT_EQ(a.Anim().GetInteger("Animation_int"), 2) << "hands on hips at setup";
    EXPECT_EQ(a.boss->gatlingDelay, 0.5f);
    ASSERT_NEAR(a.RunUntil([&] { return a.boss->shootgatling; }, 4), 3, 2 * kFrame);
    EXPECT_TRUE(a.spinner->Enabled());
    EXPECT_EQ(a.Anim().GetInteger("WeaponType_int"), 9) << "the minigun pose";
    // The burst's delays count down by whole frames: fine frames show its times closely.
    constexpr float kFine = 1.0f / 1024;
    std::vector<float> times;
    glm::quat turned = a.barrels->transform.LocalRotation();
    bool spun = true;
    float t = 0;
    // The 10 s limit ends the loop if the burst never does; the count of 31 would then fail.
    while (a.boss->shootgatling && t < 10) {
        const size_t before = a.Shots();
        a.Frame(kFine);
        t += kFine;
        if (a.Shots() > before) times.push_back(t);
        if (a.boss->shootgatling) {
            // For unit quaternions the dot product is the cosine of half the angle between them,
            // and its sign means nothing. The 20 degrees of one frame give the cosine of 10
            // degrees, 0.985, well below the limit.
            spun &= glm::abs(glm::dot(turned, a.barrels->transform.LocalRotation())) < 0.99999f;
            turned = a.barrels->transform.LocalRotation();
        }
    }
    ASSERT_EQ(times.size(), 31u);
    // The burst was noticed after a coarse frame, so the first time may be off by as much as one
    // such frame.
    EXPECT_NEAR(times[0], 0.2f, kFrame);
    for (size_t i = 1; i < times.size(); ++i) EXPECT_NEAR(times[i] - times[i - 1], 0.25f, 2 * kFine) << i;
    EXPECT_NEAR(times.back(), 7.7f, 2 * kFrame) << "about 7.7 s";
    EXPECT_TRUE(spun) << "the barrels turn every frame of the burst";
    EXPECT_FALSE(a.spinner->Enabled()) << "and stop with it";
    EXPECT_EQ(a.Anim().GetInteger("Animation_int"), 2);
    EXPECT_EQ(a.Anim().GetInteger("WeaponType_int"), 0);
    EXPECT_EQ(a.boss->tottalShootCount, -1);
    const glm::quat still = a.barrels->transform.LocalRotation();
    a.Run(0.2f);
    EXPECT_EQ(a.barrels->transform.LocalRotation(), still);
    // The countdown was restarted during the burst, so at most one full 3 s interval is left.
    EXPECT_GT(a.RunUntil([&] { return a.boss->shootgatling; }, 3.1f), 0) << "the next burst on the countdown";
}

TEST(BossShot, AccuracyDecidesEveryShotAimedOrStray) {
    struct Case {
        float accuracy;
        const char* bullet;
        const char* other;
    };
    // 0 and 100 are the ends of the range, so each of the twenty shots must go the same way and
    // chance plays no part in the counts.
    for (const Case c : {Case{0, "enemyBullet", "enemySlowBullet"}, Case{100, "enemySlowBullet", "enemyBullet"}}) {
        SCOPED_TRACE(c.accuracy);
        Arena a({.accuracy = c.accuracy});
        // No frame follows, so the bullets are still at the muzzle with their first direction when
        // they are examined.
        for (int i = 0; i < 20; ++i) a.boss->AnimationEvent("Shoot");
        EXPECT_EQ(a.Made(c.bullet), 20u);
        EXPECT_EQ(a.Made(c.other), 0u);
        EXPECT_EQ(a.Made("lockOn"), c.accuracy == 100 ? 20u : 0u) << "an aimed shot's warning at the muzzle";
        EXPECT_EQ(a.Shots(), 20u) << "a muzzle flash for every shot";
        const glm::vec3 muzzle = a.boss->gunTransform->transform.Position();
        for (GameObject* bullet : test::PoolInstances(*a.pool, c.bullet)) {
            EXPECT_EQ(bullet->transform.Position(), muzzle);
            const glm::vec3 dir = bullet->transform.Forward();
            auto aims = [&](const GameObject& target) {
                return glm::dot(dir, glm::normalize(target.transform.Position() - muzzle)) > 0.999f;
            };
            if (c.accuracy == 100) {
                EXPECT_TRUE(aims(*a.damagePoint));
            } else {
                EXPECT_TRUE(std::ranges::any_of(a.player->dummyTargets, [&](const auto& d) { return aims(*d); }));
            }
        }
    }
}

TEST(BossHide, DucksPopsUpAtAHidingPlaceFiresTwoSecondsLaterAndDucksAgain) {
    // A gatling boss that hides uses the hand-gun volley and never spins its barrels.
    Arena a({.behavior = Behavior::Hide, .weapon = BossWeapon::Gatling, .fixedAttackDealy = 1, .tottalShootCount = 2});
    a.Run(0.5f);
    EXPECT_LT(a.boss->transform().LocalPosition().y, -0.5f);
    EXPECT_TRUE(a.display->ActiveSelf());
    // With the 32 frames before, these 34 make just over 1 s, so the duck has ended.
    a.Run(0.52f);
    EXPECT_EQ(a.boss->transform().LocalPosition().y, -2);
    EXPECT_FALSE(a.display->ActiveSelf()) << "hidden once down";
    for (int cycle = 0; cycle < 2; ++cycle) {
        SCOPED_TRACE(cycle);
        const float down = a.RunUntil([&] { return a.boss->transform().LocalPosition().y > -2; }, 10);
        ASSERT_GT(down, 0);
        // Just over 1 s of the wait is already used up by the two runs above, so 3 to 9 s from the
        // duck's start appear here as roughly 2 to 8.
        if (cycle == 0) { EXPECT_TRUE(down > 1.9f && down < 8.1f) << "3 to 9 s after the duck began: " << down + 1.02f; }
        const glm::vec3 up = a.boss->transform().LocalPosition();
        // Either place may be picked, so x may be 3 or -3. The rise has only just begun, so the
        // height is checked later.
        EXPECT_TRUE((std::abs(up.x + 3) < 1e-4f || std::abs(up.x - 3) < 1e-4f) && std::abs(up.z - 20) < 1e-4f) << up.x;
        EXPECT_NEAR(a.RunUntil([&] { return a.display->ActiveSelf(); }, 2), 1, 2 * kFrame) << "a 1 s rise";
        EXPECT_NEAR(a.boss->transform().LocalPosition().y, 0.355f, 1e-4f);
        EXPECT_TRUE(a.Faces(a.player->transform().Position()));
        EXPECT_FALSE(a.Firing());
        EXPECT_NEAR(a.RunUntil([&] { return a.Firing(); }, 3), 2, 2 * kFrame);
        EXPECT_EQ(a.Anim().GetInteger("WeaponType_int"), 1);
        EXPECT_GT(a.RunUntil([&] { return !a.Firing(); }, 3), 0);
        EXPECT_EQ(a.boss->attackDelay, 1) << "the timer does not run for a hiding boss";
        // The boss stays up for 2 s after its volley; a height below 0.35 means that it has left
        // the 0.355 it stood at.
        EXPECT_NEAR(a.RunUntil([&] { return a.boss->transform().LocalPosition().y < 0.35f; }, 3), 2, 2 * kFrame);
        a.Run(1.02f);
        EXPECT_FALSE(a.display->ActiveSelf());
    }
    EXPECT_EQ(a.Shots(), 4u);
    EXPECT_FALSE(a.boss->shootgatling);
    EXPECT_EQ(a.barrels->transform.LocalRotation(), glm::quat(1, 0, 0, 0));
}

TEST(BossShuttle, RunsOutFiresAndRunsBackToHideInItsTimes) {
    Arena a({.behavior = Behavior::MoveAndHide, .weapon = BossWeapon::SubMachineGun, .tottalShootCount = 4});
    // 125 frames plus the Arena's first make about 1.97 s, just short of the 2 s at which the boss
    // leaves; the next four frames take it past.
    a.Run(1.95f);
    EXPECT_EQ(a.At(), glm::vec3(0, 0, 20));
    EXPECT_TRUE(a.display->ActiveSelf());
    a.Run(0.05f);
    EXPECT_FALSE(a.display->ActiveSelf()) << "hidden as it runs out";
    EXPECT_TRUE(a.Faces({2, 0, 18}));
    float fired = 0;
    for (int cycle = 0; cycle < 2; ++cycle) {
        SCOPED_TRACE(cycle);
        const float out = a.RunUntil([&] { return a.display->ActiveSelf(); }, 2);
        EXPECT_NEAR(out, 1, 3 * kFrame) << "a 1 s run";
        EXPECT_EQ(a.At(), glm::vec3(2, 0, 18));
        EXPECT_TRUE(a.Faces(a.player->transform().Position()));
        fired = a.RunUntil([&] { return a.Firing(); }, 2);
        EXPECT_NEAR(out + fired, 2, 3 * kFrame) << "2 s after leaving the hiding spot";
        EXPECT_EQ(a.Anim().GetInteger("WeaponType_int"), 7);
        EXPECT_GT(a.RunUntil([&] { return !a.Firing(); }, 3), 0);
        EXPECT_NEAR(a.RunUntil([&] { return a.At() != glm::vec3(2, 0, 18); }, 3), 2, 2 * kFrame);
        EXPECT_TRUE(a.Faces({6, 0, 24}));
        EXPECT_NEAR(a.RunUntil([&] { return a.At() == glm::vec3(6, 0, 24); }, 4), 3, 2 * kFrame) << "a 3 s run";
        EXPECT_FALSE(a.display->ActiveSelf());
        // Two waits are possible. The 3 s run has used up most of the 3 or 4 s, so what is left
        // here is next to nothing or about 1 s. When this returns the boss has just left again,
        // which is where the next pass starts measuring.
        const float back = a.RunUntil([&] { return a.At() != glm::vec3(6, 0, 24); }, 3);
        EXPECT_TRUE(back > 0 && back < 1 + 2 * kFrame) << "3 or 4 s after leaving the firing spot: " << back;
    }
    EXPECT_EQ(a.Shots(), 8u);
    EXPECT_EQ(a.boss->attackDelay, 3) << "no timer-driven volley for a shuttling boss";
}

TEST(BossHit, BodyHitsTakeTheWeaponsDamagePostponeTheVolleyAndTweenTheBar) {
    struct Case {
        Weapon weapon;
        float hpLeft;
    };
    // The weapons take 60, 150, 80, 40 and 200 from the default 1000, so after a hand-gun hit the
    // bar ends at 940 / 1000 = 0.94.
    const Case cases[] = {{Weapon::HandGun, 940}, {Weapon::ShotGun, 850}, {Weapon::M4, 920}, {Weapon::Uzi, 960}, {Weapon::Bazooka, 800}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.weapon));
        Arena a({.fixedAttackDealy = 4});
        // Lets the countdown fall from 4 to about 3, so that a hit putting it back to 4 can be
        // seen.
        a.Run(1);
        a.player->weapon = c.weapon;
        a.boss->BodyDamaga(a.At());
        EXPECT_EQ(a.boss->attackDelay, 4);
        EXPECT_EQ(a.boss->hp, c.hpLeft);
        a.Run(0.125f);
        EXPECT_GT(a.fill->FillAmount(), c.hpLeft / 1000);
        a.Run(0.13f);
        EXPECT_NEAR(a.fill->FillAmount(), c.hpLeft / 1000, 1e-5f);
        EXPECT_TRUE(a.boss->isAlive);
    }
}

TEST(BossHit, AHeadShotTakesAFixed100AndIsNoHeadShotOfTheTally) {
    Arena a({.fullHp = 200});
    // A body hit with the shotgun would take 150; the 100 left of 200 shows that a head shot
    // ignores the weapon.
    a.player->weapon = Weapon::ShotGun;
    a.boss->HeadShotDamaga(a.At());
    EXPECT_EQ(a.boss->hp, 100);
    EXPECT_EQ(a.tally->headShotCount, 0);
    EXPECT_EQ(a.tally->killCount, 0);
    a.boss->HeadShotDamaga(a.At());
    EXPECT_FALSE(a.boss->isAlive);
    EXPECT_EQ(a.tally->killCount, 1) << "counted at once";
    EXPECT_EQ(a.tally->headShotCount, 0);
    a.boss->HeadShotDamaga(a.At());
    a.boss->BodyDamaga(a.At());
    EXPECT_EQ(a.boss->hp, 0) << "a dead boss takes no more hits";
}

TEST(BossDeath, EachDropKindAtDeath) {
    struct Case {
        Drop drop;
        const char* spawned;  // null: nothing
        bool pickup;
    };
    const Case cases[] = {
        {Drop::None, nullptr, false},           {Drop::HandGun, nullptr, false},  {Drop::ShotGun, "getShotgun", true},
        {Drop::M4, "getM4", true},              {Drop::Uzi, "getUzi", true},      {Drop::Bazooka, "getBazooka", true},
        {Drop::HP, "getHP", true},              {Drop::Explosion, "bazookaExplosion", false},
        {Drop::PlayerExplosion, "playerExplosion", false},
    };
    const char* const spawnTags[] = {"getShotgun", "getM4", "getUzi", "getBazooka", "getHP", "bazookaExplosion", "playerExplosion"};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.drop));
        // The gatling boss is killed in the middle of its burst, so death has a running burst and
        // spinning barrels to stop.
        Arena a({.weapon = BossWeapon::Gatling, .drop = c.drop, .fullHp = 50, .fixedAttackDealy = 0.5f});
        ASSERT_GT(a.RunUntil([&] { return a.boss->shootgatling; }, 1), 0);
        // Changed here so that the check for a kinematic body afterwards shows what death did.
        a.boss->rb->isKinematic = false;
        a.boss->BodyDamaga(a.At());
        EXPECT_FALSE(a.boss->isAlive);
        EXPECT_EQ(a.tally->killCount, 1);
        EXPECT_FALSE(a.display->ActiveSelf());
        EXPECT_FALSE(a.spinner->Enabled());
        EXPECT_TRUE(a.boss->rb->isKinematic);
        EXPECT_FALSE(a.boss->colliders[0]->Enabled());
        EXPECT_TRUE(a.Anim().GetBool("Death_b"));
        size_t spawned = 0;
        for (const char* tag : spawnTags) spawned += a.Made(tag);
        EXPECT_EQ(spawned, c.spawned ? 1u : 0u);
        if (c.spawned) {
            GameObject* made = test::PoolInstances(*a.pool, c.spawned).front();
            if (c.pickup) {
                EXPECT_EQ(made->Parent(), &a.hud->gameObject()) << "flies from the boss's place on the HUD";
                const glm::vec3 screen = a.camera->WorldToScreenPoint({0, 0, 20});
                EXPECT_NEAR(made->transform.Position().x, screen.x, 1e-3f);
                EXPECT_NEAR(made->transform.Position().y, screen.y, 1e-3f);
            } else {
                EXPECT_EQ(made->transform.Position(), glm::vec3(0, 0, 20));
            }
        }
        EXPECT_EQ(a.Played(Effect::GetItem), c.pickup);
        // A drop that explodes switches the boss off at once; with the others the object stays
        // active and its death animation can play.
        const bool removed = c.drop == Drop::Explosion || c.drop == Drop::PlayerExplosion;
        EXPECT_EQ(a.boss->gameObject().ActiveSelf(), !removed);
        const size_t shots = a.Shots();
        // A live burst would fire about four more times in this second. With the Explosion drop
        // the blast also goes off where the boss died, and it must not count the kill twice.
        a.Run(1);
        EXPECT_EQ(a.Shots(), shots) << "a dead boss fires no more";
        EXPECT_EQ(a.tally->killCount, 1);
    }
}

TEST(BossDeath, ABazookaBlastTakes300AndALethalOneCountsTheKillAtOnce) {
    // 300 is the exact damage: a boss with 300 ends at 0 and is dead, one with 301 survives with
    // 1. The run lasts several frames, yet the damage is taken once.
    for (const float fullHp : {300.0f, 301.0f}) {
        SCOPED_TRACE(fullHp);
        Arena a({.fullHp = fullHp});
        a.pool->SpawnFromPool("bazookaExplosion", {0, 0.5f, 20});
        a.Run(0.1f);
        EXPECT_EQ(a.boss->hp, fullHp - 300);
        EXPECT_EQ(a.boss->isAlive, fullHp > 300);
        EXPECT_EQ(a.tally->killCount, fullHp > 300 ? 0 : 1);
        EXPECT_EQ(a.display->ActiveSelf(), fullHp > 300);
    }
}

// Each block has its own Arena in its own scope, so one engine is gone before the next is made.
TEST(BossEdges, AuthoringSlipsNeitherHangNorReachOutsideTheirLists) {
    // A volley of no shots ends after its first.
    {
        Arena a({.tottalShootCount = 0});
        a.boss->attackDelay = 0;
        EXPECT_GT(a.RunUntil([&] { return a.Firing(); }, 1), -1);
        EXPECT_GT(a.RunUntil([&] { return !a.Firing(); }, 2), 0);
        EXPECT_EQ(a.Shots(), 1u);
    }
    // A hiding boss with no hiding places rises where it ducked.
    {
        Arena a({.behavior = Behavior::Hide, .hidePositions = {}});
        // The bar is also up before the first duck, when the boss stands at height 0, so a height
        // of more than 0.35 tells the rise apart. The 12 s cover a wait of up to 9 s from the
        // duck's start and the 1 s rise.
        ASSERT_GT(a.RunUntil([&] { return a.display->ActiveSelf() && a.boss->transform().LocalPosition().y > 0.35f; }, 12), 0);
        const glm::vec3 up = a.boss->transform().LocalPosition();
        EXPECT_TRUE(up.x == 0 && up.z == 20 && std::abs(up.y - 0.355f) < 1e-4f);
        EXPECT_GT(a.RunUntil([&] { return a.Shots() > 0; }, 3), 0);
    }
    // A shuttle with no spots keeps its rhythm on the spot.
    {
        Arena a({.behavior = Behavior::MoveAndHide, .tottalShootCount = 1, .moveHidePosition = {}});
        EXPECT_GT(a.RunUntil([&] { return a.Shots() > 0; }, 5), 0);
        EXPECT_GT(a.RunUntil([&] { return !a.display->ActiveSelf(); }, 7), 0) << "at its hiding spot, which is where it stands";
        EXPECT_GT(a.RunUntil([&] { return a.Shots() > 1; }, 10), 0) << "and out again";
        EXPECT_EQ(a.At(), glm::vec3(0, 0, 20));
    }
    // A start move with nowhere to go stays put.
    {
        Arena a({.moveAtStart = true, .fixedAttackDealy = 1.5f, .withNextPosition = false});
        // Past the 1 s after which a start move begins, and also past the 1.5 s countdown, so the
        // volley below may already be running.
        a.Run(2.1f);
        EXPECT_FALSE(a.boss->moving);
        EXPECT_EQ(a.At(), glm::vec3(0, 0, 20));
        EXPECT_GT(a.RunUntil([&] { return a.Firing(); }, 2), -1);
    }
    // No health: an empty bar, and the first hit kills.
    {
        Arena a({.fullHp = 0});
        EXPECT_TRUE(a.boss->isAlive);
        a.boss->BodyDamaga(a.At());
        a.Run(0.3f);
        // With a full health of 0 the share left would be 0 / 0, which is not a number; the bar
        // has to show exactly 0 instead.
        EXPECT_EQ(a.fill->FillAmount(), 0);
        EXPECT_FALSE(a.boss->isAlive);
        EXPECT_EQ(a.tally->killCount, 1);
    }
}

TEST(BossLifecycle, ASwitchedOffGroupResumesItsHidingBossWhenItComesBack) {
    Arena a({.behavior = Behavior::Hide});
    a.Run(1.5f);
    a.group->SetActive(false);
    a.Run(12);
    a.group->SetActive(true);
    EXPECT_TRUE(a.boss->isAlive);
    EXPECT_GT(a.RunUntil([&] { return a.display->ActiveSelf() && a.boss->transform().LocalPosition().y > 0.35f; }, 12), 0)
        << "the cycle goes on";
}

TEST(RotateXYZ, TurnsItsObjectByItsAnglesEveryFrameAboutItsOwnAxes) {
    engine::Engine engine;
    GameObject* parent = GameObject::Create("Gun");
    // Parent and barrels start out turned, so that a spin about the world's, the parent's or the
    // object's own z axis would give different results.
    parent->transform.SetLocalEulerAngles({0, 90, 0});
    GameObject* barrels = GameObject::Create("Barrels", parent);
    barrels->transform.SetLocalEulerAngles({10, 0, 0});
    auto* spin = barrels->AddComponent<game::RotateXYZ>([](game::RotateXYZ& r) { r.z = 15; });
    const glm::quat start = barrels->transform.LocalRotation();
    for (const float dt : {1.0f / 60, 1.0f / 30, 0.1f, 1.0f / 60}) engine.Step(dt);
    // Four frames of 15 degrees make 60 although their lengths differ. Multiplying on the right
    // applies the turn about the object's own axis.
    const glm::quat expected = start * glm::angleAxis(glm::radians(60.0f), glm::vec3(0, 0, 1));
    EXPECT_GT(std::abs(glm::dot(barrels->transform.LocalRotation(), expected)), 0.99999f) << "per frame, whatever its length";
    spin->SetEnabled(false);
    engine.Step(1.0f / 60);
    EXPECT_GT(std::abs(glm::dot(barrels->transform.LocalRotation(), expected)), 0.99999f) << "still while disabled";
}
