/*
 * Runs melee enemies through a small street scene and checks their whole course: waiting, running
 * round an obstacle, striking, being hit, dying and being reset. Street builds the level, the
 * player, the HUD hearts and an inactive group of runners. Start() activates that group, and Run()
 * or RunUntil() step the engine while the tests read the runners' public state, the hearts and the
 * kill tally. Damage depends on the weapon the player holds at the moment of the hit, so tests set
 * it before calling BodyDamaga(). The appearance wait and the halt after a hit run on real time,
 * while running and the strike delay follow the time scale.
 */
#include "game/enemies/MeleeEnemy.h"

#include "engine/anim/Animator.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/nav/DestinationSetter.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavWalkable.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/Canvas.h"
#include "game/GameLayers.h"
#include "game/combat/BazookaExplosion.h"
#include "game/enemies/CharacterAni.h"
#include "game/enemies/CommonEnemy.h"
#include "game/enemies/DamageCheck.h"
#include "game/enemies/EnemyParent.h"
#include "game/player/Player.h"
#include "game/progression/GameManager.h"
#include "game/progression/SaveManager.h"
#include "game/ui/UIManager.h"
#include "tests/support/GameFixtures.h"
#include "tests/support/SourceContent.h"
#include "tests/support/TempFolder.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::GameObject;
using engine::Handle;
using game::MeleeEnemy;
using game::Player;
using Weapon = Player::Weapon;

namespace {

constexpr float kFrame = 1.0f / 64;  // exact in binary: timers count down without rounding
// An offset in the player's own space. The player stands unturned at the origin, so it is also the
// world position.
const glm::vec3 kStrikePoint(0, 0, 1.6f);

// What a test may vary about its runners. Tests name just the fields they change, and designated
// initialisers must keep the order in which the fields are declared here. Both delays are in
// seconds, appearDelay of real time and fixedAttackDealy of game time.
struct RunnerSetup {
    int count = 1;
    float appearDelay = 0;
    float fixedAttackDealy = 2;
    float fullHp = 100;
};

/// A street with a car across it: a 20 × 40 walkable floor, the player at the origin looking along
/// +Z with its strike point 1.6 ahead, a 6 m wide obstacle across the street at z = 8, and stage 0's
/// group of runners standing behind it at z = 14. The save state, the kill tally and the HUD's ten
/// hearts are there as in the game scene. The group is built inactive: Start() activates it.
struct Street {
    // Builds the scene in order of dependence: time step and data folder, save state, tally and
    // HUD, scenery, player, and last the runners, which need the player's group to hang under.
    explicit Street(RunnerSetup setup = {}) {
        // Makes a fixed step as long as a frame, so the two advance together.
        engine::Time::SetFixedDeltaTime(kFrame);
        // Set before the save manager is created, so that saved data goes to this test's temporary
        // folder.
        engine::Application::SetDataPath(dir.Path());
        save = GameObject::Create("SaveManager")->AddComponent<game::SaveManager>([](game::SaveManager& m) {
            m.stage = 0;
            m.completeTutorial = true;
        });
        tally = GameObject::Create("GameManager")->AddComponent<game::GameManager>();
        test::MakeTestAudio();
        GameObject* hudRoot = GameObject::Create("HUD");
        hudRoot->AddComponent<engine::Canvas>();
        hud = hudRoot->AddComponent<game::UIManager>([&](game::UIManager& u) {
            for (int i = 0; i < 10; ++i) u.hearts.emplace_back(GameObject::Create("Heart" + std::to_string(i), hudRoot));
        });
        // The floor's top lies at y = 0, as its centre is at -0.5 and it is 1 thick. It reaches
        // from z = -14 to 26. The car covers x from -3 to 3 and z from 7.1 to 8.9, the bounds the
        // run test measures against.
        Scenery("Floor", {0, -0.5f, 6}, {20, 1, 40}, true);
        Scenery("Car", {0, 0.65f, 8}, {6, 1.3f, 1.8f}, false);

        GameObject* o = test::MakePlayerObject();
        GameObject* front = GameObject::Create("Front", o);
        front->transform.SetLocalPosition(kStrikePoint);
        aimCam = GameObject::Create("AimCam");
        aimCam->SetActive(false);
        resultObj = GameObject::Create("Result");
        resultObj->SetActive(false);
        GameObject* parentObject = GameObject::Create("EnemyParent");
        auto* enemyParent = parentObject->AddComponent<game::EnemyParent>();
        player = o->AddComponent<Player>([&](Player& p) {
            p.meleeEnemyTargetPosition.emplace_back(front);
            p.shoulderCam = Handle(aimCam);
            p.resultObj = Handle(resultObj);
            p.enemyParent = Handle(enemyParent);
        });

        group = GameObject::Create("Group0", parentObject);
        // Inactive before any runner is added, so that no wait begins until Start().
        group->SetActive(false);
        enemyParent->enemies.push_back(Handle(group));
        for (int i = 0; i < setup.count; ++i) runners.push_back(Runner(i, setup));
        // Comes after the scenery and runners are in place, so that Start() finds a mesh that
        // already goes round the car.
        Frame();  // the mesh is built, the player's first-frame step runs
    }

    static void Scenery(const char* name, glm::vec3 at, glm::vec3 size, bool walkable) {
        GameObject* s = GameObject::Create(name);
        s->transform.SetPosition(at);
        s->AddComponent<engine::BoxCollider>()->size = size;
        s->AddComponent<engine::NavWalkable>()->walkable = walkable;
    }

    /// A runner as content/prefabs/enemies/runner.json makes one: its volumes are its hit zones
    /// (here a head and a body), its body is moved by the navigation agent alone.
    MeleeEnemy* Runner(int i, const RunnerSetup& setup) {
        GameObject* e = GameObject::Create("Runner" + std::to_string(i), group);
        e->tag = "MeleeEnemy";
        // Spreads the row evenly about x = 0, 1.2 apart: three runners stand at -1.2, 0 and 1.2.
        // That leaves room between bodies of radius 0.4. The half turn below points them at the
        // player.
        e->transform.SetLocalPosition({1.2f * float(i) - 0.6f * float(setup.count - 1), 0, 14});
        e->transform.SetLocalEulerAngles({0, 180, 0});
        e->AddComponent<engine::Animator>()->controller = game::CharacterAni::kController;
        e->AddComponent<game::CharacterAni>();
        e->AddComponent<engine::Rigidbody>()->useGravity = false;
        e->AddComponent<engine::NavAgent>([](engine::NavAgent& a) {
            a.speed = 4;
            a.acceleration = 12;
            a.radius = 0.4f;
            a.stoppingDistance = 0.3f;
            // Held until the appearance wait is over, so a runner stays where it was placed.
            a.isStopped = true;
        });
        e->AddComponent<engine::DestinationSetter>();
        // Makes one hit zone and returns its volume, so that the runner can list it in its
        // colliders. The zones are triggers and take no part in pushing bodies apart.
        auto zone = [&](const char* name, glm::vec3 at, game::DamageCheck::BodyPart part) {
            GameObject* z = GameObject::Create(name, e);
            z->tag = "MeleeEnemy";
            z->layer = int(game::GameLayer::HitZone);
            z->transform.SetLocalPosition(at);
            z->AddComponent<game::DamageCheck>()->bodyPart = part;
            return z->AddComponent<engine::BoxCollider>([](engine::BoxCollider& b) {
                b.isTrigger = true;
                b.size = {0.4f, 0.4f, 0.3f};
            });
        };
        engine::Collider* head = zone("HeadZone", {0, 1.7f, 0}, game::DamageCheck::BodyPart::Head);
        engine::Collider* body = zone("BodyZone", {0, 1.1f, 0}, game::DamageCheck::BodyPart::Body);
        auto* runner = e->AddComponent<MeleeEnemy>([&](MeleeEnemy& m) {
            m.fullHp = setup.fullHp;
            m.appearDelay = setup.appearDelay;
            m.fixedAttackDealy = setup.fixedAttackDealy;
            m.colliders = {Handle(head), Handle(body)};
        });
        // Runner and zones refer to each other. The volumes must exist before the runner's
        // initialiser lists them, so the link back is made here.
        for (engine::Collider* c : {head, body}) c->GetComponent<game::DamageCheck>()->meleeEnemy = Handle<game::Enemy>(runner);
        return runner;
    }

    void Start() { group->SetActive(true); }
    void Frame() { engine.Step(kFrame); }
    void Run(float seconds) {
        // Real seconds, rounded up to whole frames: 0.95 takes 61 steps and 0.1 takes 7. The time
        // scale does not change the number of steps.
        for (float t = 0; t < seconds - 1e-4f; t += kFrame) Frame();
    }
    // Tests the condition before each frame and once more after the last, so it stops on the very
    // frame the condition becomes true and also catches one met at the limit.
    template <class F>
    bool RunUntil(F done, float limit) {
        for (float t = 0; t < limit; t += kFrame) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    /// Starts the group and runs until every runner stands at the strike point.
    void StartAndArrive() {
        Start();
        // A failed ASSERT returns only from the function it stands in, and that function must
        // return void. The calling test goes on after a failure here.
        ASSERT_TRUE(RunUntil(
            [&] {
                for (const MeleeEnemy* r : runners)
                    if (!r->startAttack) return false;
                return true;
            },
            20));
    }

    int Hearts() const { return hud->ActiveHearts(); }
    glm::vec3 StrikePoint() const { return player->transform().Position() + kStrikePoint; }
    static glm::vec3 At(const MeleeEnemy& r) { return r.transform().Position(); }
    // Distance on the ground plane. Height is left out so that an agent standing slightly above or
    // below the floor does not affect the arrival checks.
    static float Flat(glm::vec3 a, glm::vec3 b) { return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z)); }

    // Order matters: the content and the folder are declared before the engine, so they are ready
    // when it starts and are still there while it shuts down.
    test::SourceContent content;  // runners read the game's animation controller
    test::TempFolder dir{"fl_melee"};
    engine::Engine engine;
    game::SaveManager* save = nullptr;
    game::GameManager* tally = nullptr;
    game::UIManager* hud = nullptr;
    GameObject* aimCam = nullptr;
    GameObject* resultObj = nullptr;
    Player* player = nullptr;
    GameObject* group = nullptr;
    std::vector<MeleeEnemy*> runners;
};

}  // namespace

TEST(MeleeEnemyRun, WaitsThenRunsRoundTheCarToTheStrikePointAndFacesThePlayer) {
    Street s({.appearDelay = 1});
    MeleeEnemy& r = *s.runners[0];
    const glm::vec3 from = Street::At(r);
    s.Start();
    EXPECT_TRUE(r.isAlive);
    EXPECT_FALSE(r.rb->isKinematic);
    s.Run(0.95f);
    EXPECT_FALSE(r.moving);
    EXPECT_LT(Street::Flat(Street::At(r), from), 1e-3f) << "still waiting";
    // Brings the total to 68 frames, about 1.06 s, just past the one-second wait.
    s.Run(0.1f);
    EXPECT_TRUE(r.moving);
    EXPECT_EQ(r.setter->target.Get(), s.player->meleeEnemyTargetPosition[0].Get());

    float widestBesideTheCar = 0;
    const bool arrived = s.RunUntil(
        [&] {
            const glm::vec3 p = Street::At(r);
            // Samples x only while the runner is within the car's depth, 0.9 either side of z = 8.
            // The car is 3 wide to each side, so a larger value means the runner went round its
            // end.
            if (std::abs(p.z - 8) < 0.9f) widestBesideTheCar = std::max(widestBesideTheCar, std::abs(p.x));
            return r.startAttack;
        },
        15);
    ASSERT_TRUE(arrived);
    EXPECT_GT(widestBesideTheCar, 3.0f) << "the way passes the end of the car, not through it";
    EXPECT_FALSE(r.moving);
    EXPECT_TRUE(r.aI->isStopped);
    // The agent may stop up to its stopping distance of 0.3 short, and 0.1 is allowed on top.
    EXPECT_LT(Street::Flat(Street::At(r), s.StrikePoint()), 0.3f + 0.1f);
    // The player is at the origin, so the runner's negated position is the direction to it. A dot
    // product above 0.999 means facing it within about 2.6 degrees.
    const glm::vec3 toPlayer = glm::normalize(glm::vec3(-Street::At(r).x, 0, -Street::At(r).z));
    EXPECT_GT(glm::dot(r.transform().Forward(), toPlayer), 0.999f);
}

// The strike costs a heart on the animation's "attack" event, every fixedAttackDealy, whether the
// player is in cover or leaning out.
TEST(MeleeEnemyStrike, EachAttackEventCostsAHeartInCoverAndOut) {
    for (const bool exposed : {false, true}) {
        SCOPED_TRACE(exposed ? "aiming" : "in cover");
        Street s({.fixedAttackDealy = 2});
        MeleeEnemy& r = *s.runners[0];
        s.StartAndArrive();
        s.aimCam->SetActive(exposed);
        ASSERT_EQ(s.player->Exposed(), exposed);
        ASSERT_EQ(s.Hearts(), 10);
        // Ends after 122 frames, about 1.91 s, shortly before the two-second delay runs out. The
        // heart goes within the following second because the strike animation has to reach its
        // event first.
        s.Run(1.9f);
        EXPECT_EQ(s.Hearts(), 10) << "the first strike starts a full delay after arrival";
        ASSERT_TRUE(s.RunUntil([&] { return s.Hearts() == 9; }, 1));
        ASSERT_TRUE(s.RunUntil([&] { return s.Hearts() == 8; }, 2.1f)) << "and again a delay later";
        // Events are delivered by name, so these two are sent by hand to show that only "attack"
        // takes a heart.
        r.AnimationEvent("Shoot");
        r.AnimationEvent("EndShoot");
        EXPECT_EQ(s.Hearts(), 8) << "other events do nothing";
    }
}

TEST(MeleeEnemyHit, ABodyHitHaltsTheRunForHalfASecondOfRealTimeAndItRunsOnToTheSamePoint) {
    Street s;
    MeleeEnemy& r = *s.runners[0];
    s.Start();
    s.Run(1);
    ASSERT_TRUE(r.moving);
    s.player->weapon = Weapon::Uzi;
    engine::Time::SetTimeScale(0.5f);  // half a second of real time is a quarter of game time
    r.BodyDamaga(Street::At(r));
    EXPECT_EQ(r.hp, 60);
    EXPECT_EQ(r.attackDelay, r.fixedAttackDealy);
    // One frame passes before the position is noted, so that the comparison starts with the halt
    // in force.
    s.Frame();
    const glm::vec3 held = Street::At(r);
    // Ends 30 frames after the hit, about 0.47 s of real time, so the halt still holds. The next
    // run reaches 0.625 s, which is only about 0.31 s of game time. A halt counted in game time
    // would still be holding then.
    s.Run(0.45f);
    EXPECT_LT(glm::distance(Street::At(r), held), 1e-3f) << "halted where it was hit";
    s.Run(0.15f);
    EXPECT_GT(glm::distance(Street::At(r), held), 0.01f) << "running again";
    engine::Time::SetTimeScale(1);
    ASSERT_TRUE(s.RunUntil([&] { return r.startAttack; }, 15));
    EXPECT_LT(Street::Flat(Street::At(r), s.StrikePoint()), 0.4f);

    // A hit on a runner already at its strike point: it stays put when the switch comes back on.
    const glm::vec3 there = Street::At(r);
    // The Uzi takes 40 again, leaving 20 of the 60, so the runner survives. Arrival had stopped
    // the agent, but the end of the halt sets isStopped to false, so the position check is what
    // shows that it stays.
    r.BodyDamaga(there);
    s.Run(1);
    EXPECT_FALSE(r.aI->isStopped);
    EXPECT_LT(glm::distance(Street::At(r), there), 1e-3f);
}

TEST(MeleeEnemyTime, EverythingButTheAppearanceWaitStandsStillAtTimeScaleZero) {
    Street s({.appearDelay = 0.5f});
    MeleeEnemy& r = *s.runners[0];
    s.Start();
    engine::Time::SetTimeScale(0);
    // Twice the 0.5 s wait, so the runner is released during the pause. Its position is taken only
    // afterwards, and two more seconds must not change it.
    s.Run(1);
    EXPECT_TRUE(r.moving) << "the wait runs on real time";
    const glm::vec3 waiting = Street::At(r);
    s.Run(2);
    EXPECT_EQ(Street::At(r), waiting) << "but the run does not go on";
    engine::Time::SetTimeScale(1);
    s.RunUntil([&] { return r.startAttack; }, 15);
    ASSERT_TRUE(r.startAttack);
    // Uses up part of the two-second strike delay, so the countdown is frozen midway. Five real
    // seconds would otherwise be enough for more than one strike.
    s.Run(1);
    engine::Time::SetTimeScale(0);
    const float delay = r.attackDelay;
    s.Run(5);
    EXPECT_EQ(r.attackDelay, delay);
    EXPECT_EQ(s.Hearts(), 10);
    engine::Time::SetTimeScale(1);
}

// Three runners of one group head for the one strike point: the first stands on it, the others
// stop where they meet one arrived before them, and no two bodies overlap.
TEST(MeleeEnemyCrowd, RunnersHeadingForOneStrikePointAllArriveWithoutOverlapping) {
    Street s({.count = 3});
    s.StartAndArrive();
    s.Run(1);
    const float radius = s.runners[0]->aI->radius;
    for (size_t a = 0; a < s.runners.size(); ++a) {
        // Wide enough for runners that had to stop behind an earlier one, yet still close to the
        // strike point.
        EXPECT_LT(Street::Flat(Street::At(*s.runners[a]), s.StrikePoint()), 2.5f) << a;
        // Two bodies of radius 0.4 touch at 0.8 apart. The limit of 0.7 allows 0.1 of slack, and
        // starting b at a + 1 checks each pair once.
        for (size_t b = a + 1; b < s.runners.size(); ++b)
            EXPECT_GT(Street::Flat(Street::At(*s.runners[a]), Street::At(*s.runners[b])), 2 * radius - 0.1f) << a << " and " << b;
    }
    // At most 7 rather than exactly 7, since strikes landing in the same frame can carry the count
    // past it.
    ASSERT_TRUE(s.RunUntil([&] { return s.Hearts() <= 7; }, 3)) << "each of them strikes";
}

TEST(MeleeEnemyHit, BodyHitsTakeTheWeaponsDamage) {
    const struct Case {
        Weapon weapon;
        float damage;
    } cases[] = {{Weapon::HandGun, 60}, {Weapon::ShotGun, 300}, {Weapon::M4, 80}, {Weapon::Uzi, 40}, {Weapon::Bazooka, 300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.weapon));
        // More than the largest damage of 300, so the runner survives each weapon and the loss can
        // be read from its health.
        Street s({.fullHp = 1000});
        MeleeEnemy& r = *s.runners[0];
        s.Start();
        s.player->weapon = c.weapon;
        r.BodyDamaga(Street::At(r));
        EXPECT_EQ(r.hp, 1000 - c.damage);
        EXPECT_TRUE(r.isAlive);
    }
    // The boundary case: 300 health less 300 damage leaves 0, and that already counts as dead.
    Street s({.fullHp = 300});
    s.Start();
    s.player->weapon = Weapon::ShotGun;
    s.runners[0]->BodyDamaga(Street::At(*s.runners[0]));
    EXPECT_FALSE(s.runners[0]->isAlive) << "a shotgun hit of 300 kills at 300";
    EXPECT_EQ(s.tally->killCount, 1);
}

TEST(MeleeEnemyDeath, AHeadShotKillsAtOnceCountsTheKillButNoHeadShotAndTheBodyStays) {
    // Health far above any body hit's damage, so the death below can only come from a head shot
    // killing regardless of health.
    Street s({.count = 2, .fullHp = 5000});  // the other one keeps the stage going
    MeleeEnemy& r = *s.runners[0];
    const glm::vec3 placed = r.transform().LocalPosition();
    s.Start();
    s.Run(1.5f);
    ASSERT_TRUE(r.moving);
    r.HeadShotDamaga(Street::At(r) + glm::vec3(0, 1.7f, 0));
    EXPECT_FALSE(r.isAlive);
    EXPECT_EQ(s.tally->killCount, 1) << "counted at once";
    EXPECT_EQ(s.tally->headShotCount, 0);
    EXPECT_TRUE(r.rb->isKinematic);
    // With its volumes off, the dead runner no longer takes part in collisions or hit tests. The
    // reactivation below has to switch them on again.
    for (const auto& c : r.colliders) EXPECT_FALSE(c->Enabled());
    EXPECT_TRUE(r.GetComponent<engine::Animator>()->GetBool("Death_b"));
    const glm::vec3 fell = Street::At(r);
    s.Run(3);
    EXPECT_LT(glm::distance(Street::At(r), fell), 1e-3f) << "the body does not slide on";
    r.HeadShotDamaga(fell);
    EXPECT_EQ(s.tally->killCount, 1) << "a dead runner dies once";

    // The group back: reset where it was placed, whole, waiting to run again.
    s.group->SetActive(false);
    s.group->SetActive(true);
    EXPECT_TRUE(r.isAlive);
    EXPECT_EQ(r.hp, 5000);
    EXPECT_FALSE(r.startAttack);
    EXPECT_FALSE(r.rb->isKinematic);
    for (const auto& c : r.colliders) EXPECT_TRUE(c->Enabled());
    EXPECT_EQ(r.transform().LocalPosition(), placed);
    ASSERT_TRUE(s.RunUntil([&] { return r.startAttack; }, 15)) << "and it runs to the strike point again";
}

TEST(MeleeEnemyDeath, ARunnerKilledDuringItsAppearanceWaitNeverRuns) {
    Street s({.count = 2, .appearDelay = 1});
    MeleeEnemy& r = *s.runners[0];
    s.Start();
    s.Frame();
    const glm::vec3 placed = Street::At(r);
    s.Run(0.5f);
    s.player->weapon = Weapon::ShotGun;
    r.BodyDamaga(Street::At(r));
    // The first hit takes 300 from 100 and kills, so this one meets a runner that is already dead.
    r.BodyDamaga(Street::At(r));
    ASSERT_FALSE(r.isAlive);
    // Passes well beyond the end of the one-second wait, which must not set the dead runner
    // moving.
    s.Run(3);
    EXPECT_FALSE(r.moving);
    EXPECT_FALSE(r.startAttack);
    EXPECT_LT(glm::distance(Street::At(r), placed), 1e-3f);
}

// A bazooka blast's volume over a runner and a shooting enemy: the shooter takes the blast, the
// runner is left as it was.
TEST(MeleeEnemyBlast, ABlastTouchingARunnerDoesNothingToIt) {
    // The whole test steps less than half a second, so a five-second wait keeps the runner still
    // and any movement would be the blast's doing.
    Street s({.appearDelay = 5, .fullHp = 100});
    MeleeEnemy& r = *s.runners[0];
    s.Start();
    s.Run(0.1f);
    GameObject* shooterObject = GameObject::Create("Shooter");
    shooterObject->tag = "Enemy";
    shooterObject->transform.SetPosition(Street::At(r) + glm::vec3(1, 0, 0));
    shooterObject->AddComponent<engine::Rigidbody>()->isKinematic = true;
    shooterObject->AddComponent<engine::CapsuleCollider>()->center = {0, 1, 0};
    auto* shooter = shooterObject->AddComponent<game::CommonEnemy>([](game::CommonEnemy& c) { c.fullHp = 1000; });
    s.Run(0.1f);

    const glm::vec3 before = Street::At(r);
    const float delay = r.attackDelay;
    GameObject* blast = GameObject::Create("BazookaExplosion");
    // Halfway between the two, who stand 1 apart, so a radius of 3 takes in both.
    blast->transform.SetPosition(before + glm::vec3(0.5f, 1, 0));
    blast->AddComponent<engine::SphereCollider>([](engine::SphereCollider& c) {
        c.isTrigger = true;
        c.radius = 3;
    });
    blast->AddComponent<game::BazookaExplosion>();
    s.Run(0.2f);
    // From 1000 to 700. Without this check the runner could pass simply because the blast had
    // touched nobody.
    ASSERT_EQ(shooter->hp, 700) << "the blast reached the shooter";
    // However the runner's volumes meet the blast's, the blast passes it by.
    for (const auto& c : r.colliders) blast->GetComponent<game::BazookaExplosion>()->OnTriggerEnter(*c);
    EXPECT_TRUE(r.isAlive);
    EXPECT_EQ(r.hp, 100);
    EXPECT_EQ(r.attackDelay, delay);
    EXPECT_FALSE(r.rb->isKinematic);
    EXPECT_LT(glm::distance(Street::At(r), before), 1e-3f);
    EXPECT_EQ(s.tally->killCount, 0);
}
