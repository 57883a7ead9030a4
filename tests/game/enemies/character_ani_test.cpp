/*
 * Checks that the character animation driver turns intentions such as idling, shooting or dying
 * into the right animator parameters, and that the controller answers with the right states and
 * events. One group of tests compares the exact list of parameter writes, taken from an observer
 * on the animator, right after a call. The other steps the engine at 60 frames per second and then
 * looks at the state name or the events received. The fixture builds a fresh engine and character
 * per test, and the observer must be attached before activation because activation itself writes
 * parameters.
 */
#include "engine/anim/Animator.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "game/enemies/CharacterAni.h"
#include "game/enemies/StartAni.h"
#include "tests/support/JsonText.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using engine::Animator;
using engine::Engine;
using engine::GameObject;
using game::CharacterAni;
using game::StartAni;
using Journal = std::vector<std::string>;
using W = CharacterAni::WeaponType;
using A = CharacterAni::AniType;

namespace {

/// Writes each parameter write as "name=value" and each rebind as "reset".
void Record(Animator& animator, Journal& journal) {
    // The journal is captured by reference, so tests can clear it and read later writes from the
    // same object.
    animator.observer = [&journal](const Animator::Change& c) {
        // An empty parameter name is how a rebind shows up here; it carries no value worth
        // recording.
        if (c.parameter.empty()) {
            journal.push_back("reset");
        } else {
            // Six decimals come out of to_string, so 0.3 arrives as "0.300000" and is cut to
            // "0.3", while 1 goes from "1.000000" to "1." and then to "1". The decimal point stops
            // the trimming, which is why a value of 0 still leaves "0" and not an empty string.
            std::string v = std::to_string(c.value);
            v.erase(v.find_last_not_of('0') + 1);
            if (v.back() == '.') v.pop_back();
            journal.push_back(std::string(c.parameter) + "=" + v);
        }
    };
}

/// Counts the animation events a character's own component receives, and can answer them.
class EventCounter : public engine::Component {
public:
    Journal events;
    std::function<void(const std::string&)> onEvent;
    void AnimationEvent(const std::string& name) override {
        // The event is recorded before the handler runs, so it stays in the list in arrival order
        // even when the handler changes the animator.
        events.push_back(name);
        if (onEvent) onEvent(name);
    }
};

/// Characters read the game's controller from the source tree's content folder.
class ContentFolder {
public:
    ContentFolder() { engine::Application::SetContentFolder(std::string(FL_SOURCE_DIR) + "/content"); }
    ~ContentFolder() { engine::Application::SetContentFolder(before_); }

private:
    // The initializer runs before the constructor body, so this holds the folder that was set
    // before the change, and the destructor can put it back.
    std::string before_ = engine::Application::ContentFolder();
};

class CharacterAniTest : public ::testing::Test {
protected:
    void SetUp() override {
        character = GameObject::Create("Enemy");
        // The object stays inactive while it is put together, so that the controller is assigned
        // and the observer listens before activation makes its first writes. Activating earlier
        // would lose those writes from the journal.
        character->SetActive(false);
        animator = character->AddComponent<Animator>();
        animator->controller = CharacterAni::kController;
        ani = character->AddComponent<CharacterAni>();
        Record(*animator, journal);
        character->SetActive(true);
    }
    // Rounds to the nearest whole number of frames: 0.5 seconds gives 30 steps, 0.1 gives 6.
    void Play(float seconds) {
        for (int i = 0, n = int(seconds * 60 + 0.5f); i < n; ++i) engine.Step(1.0f / 60);
    }
    // Declared before the engine so that the folder is set when the engine is constructed and
    // restored after the engine is destroyed.
    ContentFolder content;
    Engine engine;
    GameObject* character = nullptr;
    Animator* animator = nullptr;
    CharacterAni* ani = nullptr;
    Journal journal;
};

TEST_F(CharacterAniTest, ActivationResetsTheControllerAndTakesTheArmedIdle) {
    EXPECT_EQ(journal, (Journal{"reset", "WeaponType_int=1", "Speed_f=0"}));
    ani->ShootWeapon(W::Rifle);
    ani->CrouchDown();
    // Switching off and on again must go through the same reset as the first activation, which
    // clears the firing and crouching flags left by the two calls above.
    character->SetActive(false);
    character->SetActive(true);
    EXPECT_FALSE(animator->GetBool("Shoot_b"));
    EXPECT_FALSE(animator->GetBool("Crouch_b"));
    EXPECT_EQ(animator->GetInteger("WeaponType_int"), 1);
}

struct Operation {
    const char* name;
    std::function<void(CharacterAni&)> call;
    // Compared as a whole list, so a missing, extra or reordered write fails the test.
    Journal writes;
};

TEST_F(CharacterAniTest, EachOperationWritesItsParametersInItsOwnOrder) {
    // The rows run one after another on the same character without a reset between them. That
    // works because writes are recorded even when the value does not change: the first row repeats
    // the two values that activation has just set.
    const Operation ops[] = {
        {"Idle", [](CharacterAni& c) { c.Idle(); }, {"WeaponType_int=1", "Speed_f=0"}},
        {"Idle(Smoking)", [](CharacterAni& c) { c.Idle(A::Smoking); },
         {"WeaponType_int=0", "Animation_int=5", "Speed_f=0", "Shoot_b=0", "Reload_b=0"}},
        {"Walk", [](CharacterAni& c) { c.Walk(); }, {"Speed_f=0.3"}},
        {"Run", [](CharacterAni& c) { c.Run(); }, {"WeaponType_int=0", "Speed_f=1"}},
        {"Shoot", [](CharacterAni& c) { c.Shoot(); }, {"shoot=1"}},
        {"Reload", [](CharacterAni& c) { c.Reload(); }, {"reload=1"}},
        {"ShootWeapon(Rifle)", [](CharacterAni& c) { c.ShootWeapon(W::Rifle); }, {"WeaponType_int=5", "Shoot_b=1"}},
        {"ShootIdle(SubMachineGun)", [](CharacterAni& c) { c.ShootIdle(W::SubMachineGun); },
         {"Speed_f=0", "WeaponType_int=7", "Shoot_b=0"}},
        {"ShootGatling", [](CharacterAni& c) { c.ShootGatling(); },
         {"WeaponType_int=2", "Shoot_b=1", "FullAuto_b=1", "Reload_b=0"}},
        {"ShootSubMachineGun", [](CharacterAni& c) { c.ShootSubMachineGun(); },
         {"WeaponType_int=7", "Shoot_b=1", "Reload_b=0", "FullAuto_b=0"}},
        {"ReloadTrue", [](CharacterAni& c) { c.ReloadTrue(); }, {"Reload_b=1"}},
        {"Die", [](CharacterAni& c) { c.Die(); }, {"reset", "WeaponType_int=0", "DeathType_int=1", "Death_b=1"}},
        {"Damage", [](CharacterAni& c) { c.Damage(); }, {"damage=1"}},
        {"SittingOnGround", [](CharacterAni& c) { c.SittingOnGround(); }, {"Animation_int=9"}},
        {"AniInit", [](CharacterAni& c) { c.AniInit(); }, {"reset", "WeaponType_int=1", "Speed_f=0"}},
        {"MeleeAttack1", [](CharacterAni& c) { c.MeleeAttack1(); }, {"meleeAttack1=1"}},
        {"CrouchDown", [](CharacterAni& c) { c.CrouchDown(); }, {"Crouch_b=1"}},
        {"CrouchUp", [](CharacterAni& c) { c.CrouchUp(); }, {"Crouch_b=0"}},
        {"DefendStart", [](CharacterAni& c) { c.DefendStart(); }, {"defend=1", "WeaponType_int=1"}},
        {"DefendEnd", [](CharacterAni& c) { c.DefendEnd(); }, {"defend=0", "WeaponType_int=1", "Speed_f=0"}},
        {"MinigunIdle", [](CharacterAni& c) { c.MinigunIdle(); }, {"WeaponType_int=9", "Shoot_b=0"}},
    };
    for (const Operation& op : ops) {
        journal.clear();
        // No frame is stepped here, so the journal holds just what the call itself wrote.
        op.call(*ani);
        EXPECT_EQ(journal, op.writes) << op.name;
    }
}

TEST_F(CharacterAniTest, IdleWithoutATypeKeepsStyleFiringAndReloadButIdleWithATypeClearsThemAndLowersTheWeapon) {
    ani->ShootWeapon(W::Rifle);
    ani->ReloadTrue();
    // Sets the idle style to 9 without touching the weapon type, which gives the plain idle below
    // a style to preserve.
    ani->SittingOnGround();
    ani->Idle();
    EXPECT_EQ(animator->GetInteger("WeaponType_int"), 1);
    EXPECT_EQ(animator->GetInteger("Animation_int"), 9);
    EXPECT_TRUE(animator->GetBool("Shoot_b"));
    EXPECT_TRUE(animator->GetBool("Reload_b"));

    ani->Idle(A::HandOnHips);
    EXPECT_EQ(animator->GetInteger("WeaponType_int"), 0);
    EXPECT_EQ(animator->GetInteger("Animation_int"), 2);
    EXPECT_FALSE(animator->GetBool("Shoot_b"));
    EXPECT_FALSE(animator->GetBool("Reload_b"));
}

TEST_F(CharacterAniTest, RunLowersTheWeaponButLeavesTheFiringLoopFlagAsItWas) {
    ani->ShootWeapon(W::HandGun);
    ani->Run();
    EXPECT_EQ(animator->GetInteger("WeaponType_int"), 0);
    EXPECT_TRUE(animator->GetBool("Shoot_b"));
    // Half a second lets the transition finish; the flag is still set, so the state shows that
    // weapon type 0 keeps the firing loop out.
    Play(0.5f);
    EXPECT_TRUE(animator->IsInState("Run")) << "an unarmed runner does not play the firing loop";
}

TEST_F(CharacterAniTest, DieResetsFirstSoNoEarlierFiringOrIdleStyleSurvives) {
    ani->Idle(A::SexyDance);
    ani->ShootWeapon(W::SubMachineGun);
    ani->ReloadTrue();
    // Die does not write the crouch flag itself, so finding it cleared afterwards proves that the
    // reset did it.
    ani->CrouchDown();
    ani->Die();
    EXPECT_FALSE(animator->GetBool("Shoot_b"));
    EXPECT_FALSE(animator->GetBool("Reload_b"));
    EXPECT_FALSE(animator->GetBool("Crouch_b"));
    EXPECT_EQ(animator->GetInteger("Animation_int"), 0);
    EXPECT_EQ(animator->GetInteger("WeaponType_int"), 0);
    EXPECT_EQ(animator->GetInteger("DeathType_int"), 1);
    EXPECT_TRUE(animator->GetBool("Death_b"));
    Play(2);
    EXPECT_TRUE(animator->IsInState("Death"));
    // The damage trigger is still written after death; it is the controller that must not leave
    // the death state for it.
    ani->Damage();
    Play(1);
    EXPECT_TRUE(animator->IsInState("Death")) << "the dead do not flinch";
    ani->AniInit();
    Play(0.5f);
    EXPECT_TRUE(animator->IsInState("Aim")) << "a reset brings the character back";
}

TEST_F(CharacterAniTest, AniInitFetchesALostControllerAgainWhereOtherCallsDoNothing) {
    GameObject* late = GameObject::Create("Late");
    auto* driver = late->AddComponent<CharacterAni>();  // awakes before there is an animator
    EXPECT_FALSE(driver->ani);
    driver->ShootWeapon(W::HandGun);
    driver->Die();  // nothing to drive: ignored
    auto* lateAnimator = late->AddComponent<Animator>();
    lateAnimator->controller = CharacterAni::kController;
    // Adding the animator does not connect the driver by itself; this call looks it up. The death
    // flag checked below shows that the earlier Die was dropped and not kept for later.
    driver->AniInit();
    ASSERT_EQ(driver->ani.Get(), lateAnimator);
    EXPECT_EQ(lateAnimator->GetInteger("WeaponType_int"), 1);
    EXPECT_FALSE(lateAnimator->GetBool("Death_b"));

    // Drops the reference while the animator is still on the object, so the lookup must find the
    // same one again.
    ani->ani.Reset();
    ani->AniInit();
    EXPECT_EQ(ani->ani.Get(), animator);
}

TEST_F(CharacterAniTest, StartAniTakesTheArmedIdleBeforeTheFirstFrame) {
    GameObject* holder = GameObject::Create("Intro");
    auto* start = holder->AddComponent<StartAni>();
    // The reference is set after the component is added, which is early enough because the starter
    // does not use it until the first step.
    start->ani = engine::Handle(ani);
    ani->Idle(A::Salute);
    // Cleared after the salute, so the two writes expected below can come from the starter alone.
    journal.clear();
    engine.Step(1.0f / 60);
    EXPECT_EQ(journal, (Journal{"WeaponType_int=1", "Speed_f=0"}));

    start->ani.Reset();
    GameObject::Create("Lonely")->AddComponent<StartAni>();
    engine.Step(1.0f / 60);  // no reference: nothing to do
}

struct Pose {
    const char* name;
    std::function<void(CharacterAni&)> call;
    // Name of the controller state expected a few frames after the call.
    const char* state;
};

TEST_F(CharacterAniTest, TheSharedControllerShowsEachIntentionInItsOwnState) {
    const Pose poses[] = {
        {"Idle", [](CharacterAni& c) { c.Idle(); }, "Aim"},
        {"Idle(None)", [](CharacterAni& c) { c.Idle(A::None); }, "Unarmed"},
        {"Idle(CrossArm)", [](CharacterAni& c) { c.Idle(A::CrossArm); }, "CrossArm"},
        {"Idle(SittingOnGround)", [](CharacterAni& c) { c.Idle(A::SittingOnGround); }, "SittingOnGround"},
        {"Walk", [](CharacterAni& c) { c.Walk(); }, "Walk"},
        {"Run", [](CharacterAni& c) { c.Run(); }, "Run"},
        {"ShootIdle(Rifle)", [](CharacterAni& c) { c.ShootIdle(W::Rifle); }, "AimRifle"},
        {"ShootIdle(SubMachineGun)", [](CharacterAni& c) { c.ShootIdle(W::SubMachineGun); }, "AimSubMachineGun"},
        {"MinigunIdle", [](CharacterAni& c) { c.MinigunIdle(); }, "AimMinigun"},
        {"ShootGatling", [](CharacterAni& c) { c.ShootGatling(); }, "ShootFullAuto"},
        {"ShootSubMachineGun", [](CharacterAni& c) { c.ShootSubMachineGun(); }, "ShootSubMachineGun"},
        {"ShootWeapon(Rifle)", [](CharacterAni& c) { c.ShootWeapon(W::Rifle); }, "ShootRifle"},
        {"ReloadTrue", [](CharacterAni& c) { c.ReloadTrue(); }, "Reloading"},
        {"CrouchDown", [](CharacterAni& c) { c.CrouchDown(); }, "Crouch"},
        {"DefendStart", [](CharacterAni& c) { c.DefendStart(); }, "Defend"},
        {"Die", [](CharacterAni& c) { c.Die(); }, "Death"},
    };
    for (const Pose& p : poses) {
        // Starts each pose from the armed idle. Without it flags would leak between rows:
        // ReloadTrue leaves the reload flag set, and CrouchDown in the next row does not clear it.
        ani->AniInit();
        Play(0.1f);
        p.call(*ani);
        Play(0.1f);
        EXPECT_EQ(animator->CurrentStateName(), p.state) << p.name;
    }
}

TEST_F(CharacterAniTest, AHandGunVolleyFiresOnceAndEndsWhenTheEnemyAnswersEndShoot) {
    auto* enemy = character->AddComponent<EventCounter>();
    enemy->onEvent = [&](const std::string& name) {
        // ShootIdle clears the firing flag from inside the event, which ends the loop before a
        // second shot. Without this answer the volley would go on.
        if (name == "EndShoot") ani->ShootIdle(W::HandGun);
    };
    ani->ShootIdle(W::HandGun);
    Play(0.5f);
    ani->ShootWeapon(W::HandGun);
    Play(3);
    EXPECT_EQ(enemy->events, (Journal{"Shoot", "EndShoot"}));
    EXPECT_TRUE(animator->IsInState("Aim"));
}

TEST_F(CharacterAniTest, AVolleyGoesOnUntilTheCountedShotAndSoDoesEachWeaponsLoop) {
    for (W weapon : {W::HandGun, W::Rifle, W::SubMachineGun}) {
        auto* boss = character->AddComponent<EventCounter>();
        int shots = 0;
        boss->onEvent = [&](const std::string& name) {
            if (name == "Shoot") ++shots;
            // A shot is counted before its end event arrives, so the count is 3 at the third
            // EndShoot. The first two are left unanswered and the loop repeats, giving six events
            // in all.
            if (name == "EndShoot" && shots == 3) ani->ShootIdle(weapon);
        };
        ani->AniInit();
        ani->ShootWeapon(weapon);
        Play(5);
        EXPECT_EQ(boss->events, (Journal{"Shoot", "EndShoot", "Shoot", "EndShoot", "Shoot", "EndShoot"})) << int(weapon);
        EXPECT_FALSE(animator->GetBool("Shoot_b"));
        engine::Object::Destroy(boss);
        // A step of zero length lets the destruction take effect without moving the animation on.
        // The handler refers to this round's count and weapon, so it must not be called in the
        // next round.
        engine.Step(0);
    }
}

TEST_F(CharacterAniTest, AMeleeStrikeRaisesAttackOnceAndReturnsToTheArmedIdle) {
    auto* enemy = character->AddComponent<EventCounter>();
    ani->Idle();
    Play(0.2f);
    ani->MeleeAttack1();
    // 18 frames into the strike, before its event is due; the two seconds that follow are long
    // enough to show that it comes once.
    Play(0.3f);
    EXPECT_TRUE(enemy->events.empty()) << "the blow has not landed yet";
    Play(2);
    EXPECT_EQ(enemy->events, Journal{"attack"});
    EXPECT_TRUE(animator->IsInState("Aim"));
}

TEST(CharacterAniScene, AScenePutsTheDriverAndItsStarterTogetherByName) {
    ContentFolder content;
    Engine engine;
    // The starter names an object by path, and loading must resolve that to the driver component
    // on it.
    const char* scene = R"({"objects": [
        {"name": "Boss", "components": [{"type": "Animator", "controller": "anim/character.json"}, {"type": "CharacterAni"}]},
        {"name": "Starter", "components": [{"type": "StartAni", "ani": "/Boss"}]}]})";
    const engine::Status loaded = test::LoadSceneText(engine.ActiveScene(), scene);
    ASSERT_TRUE(loaded) << loaded.Message();
    auto* boss = GameObject::Find("/Boss");
    ASSERT_TRUE(boss);
    auto* driver = boss->GetComponent<CharacterAni>();
    // The driver has already found its animator by the end of loading, before any step.
    ASSERT_TRUE(driver && driver->ani);
    EXPECT_EQ(GameObject::Find("/Starter")->GetComponent<StartAni>()->ani.Get(), driver);
    // Sets the weapon type to 0, so the 1 found after the step can come from nothing but the
    // starter's armed idle.
    driver->Idle(A::Smoking);
    engine.Step(0.1f);
    EXPECT_EQ(driver->ani->GetInteger("WeaponType_int"), 1) << "StartAni ran before the first frame";
}

}  // namespace
