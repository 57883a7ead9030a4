#include "game/enemies/EnemyBullet.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/store/SaveStore.h"
#include "engine/ui/Canvas.h"
#include "game/GameLayers.h"
#include "game/combat/ObjectPooler.h"
#include "game/enemies/EnemyAttackCanvas.h"
#include "game/enemies/HiddenOBJ.h"
#include "game/player/Player.h"
#include "game/progression/SaveManager.h"
#include "game/ui/UIManager.h"
#include "tests/support/GameFixtures.h"
#include "tests/support/HudScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::GameObject;
using engine::Handle;

namespace {

constexpr float kFrame = 1.0f / 64;  // exact in binary: positions add up without rounding
constexpr float kSpeed = 16;        // a quarter unit per frame
const char* const kImpactTag[] = {"hitEnemy"};

/// A firing position seen from the enemies' side: the HUD with ten hearts, the save state, the
/// pool's impact effect, the player (its frame steps idle) with its aim camera off and its hit
/// volume tagged "Player" five units down +Z from where the bullets start.
struct Line {
    Line() {
        save = GameObject::Create("SaveManager")->AddComponent<game::SaveManager>();
        pool = test::MakeTestPool(kImpactTag);
        shoulderCam = GameObject::Create("ShoulderCam");
        shoulderCam->SetActive(false);
        hud.player->shoulderCam = Handle(shoulderCam);
        body = Box("PlayerHitVolume", 5, true);
        body->tag = "Player";
        body->layer = int(game::GameLayer::Player);
    }

    /// A volume whose face towards the bullets is at z = face.
    static GameObject* Box(const std::string& name, float face, bool trigger = false) {
        GameObject* o = GameObject::Create(name);
        o->transform.SetPosition({0, 1, face + 0.5f});
        o->AddComponent<engine::BoxCollider>([trigger](engine::BoxCollider& b) {
            b.isTrigger = trigger;
            b.size = {1, 1, 1};
        });
        return o;
    }
    /// A cover object on the "HiddenObj" layer.
    static game::HiddenOBJ* Cover(float face) {
        GameObject* o = Box("Cover", face);
        o->layer = int(game::GameLayer::HiddenObj);
        return o->AddComponent<game::HiddenOBJ>();
    }

    /// A bullet let go at z = 0.1 along +Z, as an enemy fires it.
    game::EnemyBullet* Fire(float lifetime = 3) {
        GameObject* o = GameObject::Create("enemyBullet");
        o->transform.SetPosition({0, 1, 0.1f});
        return o->AddComponent<game::EnemyBullet>([lifetime](game::EnemyBullet& b) {
            b.speed = kSpeed;
            b.disableTimer = lifetime;
        });
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(kFrame);
    }
    std::vector<GameObject*> Impacts() const { return test::PoolInstances(*pool, "hitEnemy"); }

    engine::Engine engine;
    test::HudScene hud;
    game::SaveManager* save = nullptr;
    game::ObjectPooler* pool = nullptr;
    GameObject* shoulderCam = nullptr;
    GameObject* body = nullptr;
};

}  // namespace

TEST(EnemyBullet, WhatABulletMeetsDecidesWhereItEndsAndWhatItCosts) {
    enum Cover { kNone, kAtPlayer, kInFront, kInFrontVolumesOff, kWall };
    struct Case {
        const char* name;
        bool aiming;
        Cover cover;
        int heartsLost;
        size_t impacts;
        bool flying;  // still active after passing the player
    };
    const Case cases[] = {
        {"the player in cover is passed", false, kNone, 0, 0, true},
        {"the player out of cover is hit", true, kNone, 1, 1, false},
        {"cover in front stops it", true, kInFront, 0, 1, false},
        {"cover with its volumes off lets it through", true, kInFrontVolumesOff, 1, 1, false},
        {"a wall that is no cover is flown through", false, kWall, 0, 0, true},
        {"the player and cover in one step: the hit and two impacts", true, kAtPlayer, 1, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Line line;
        line.shoulderCam->SetActive(c.aiming);
        if (c.cover == kAtPlayer) line.Cover(5);  // its face flush with the player's volume
        if (c.cover == kInFront || c.cover == kInFrontVolumesOff) {
            game::HiddenOBJ* cover = line.Cover(3);
            if (c.cover == kInFrontVolumesOff) cover->ColliderOff();
        }
        if (c.cover == kWall) line.Box("Wall", 3);
        game::EnemyBullet* bullet = line.Fire();
        line.Frames(32);  // eight units: past the player's volume
        EXPECT_EQ(line.hud.ActiveHearts(), 10 - c.heartsLost);
        EXPECT_EQ(bullet->gameObject().ActiveSelf(), c.flying);
        const std::vector<GameObject*> impacts = line.Impacts();
        ASSERT_EQ(impacts.size(), c.impacts);
        for (GameObject* fx : impacts) EXPECT_EQ(fx->transform.Position(), bullet->hitPosition);
        if (!c.flying) {
            // It ends one step after it saw the hit, standing at the hit point.
            const float past = bullet->transform().Position().z - bullet->hitPosition.z;
            EXPECT_GE(past, 0);
            EXPECT_LT(past, kSpeed * kFrame);
            EXPECT_EQ(bullet->hitPosition.z, c.cover == kInFront ? 3.0f : 5.0f);
        }
    }
}

TEST(EnemyBullet, ExposureCountsWhenTheHitIsSeenNotWhenItLands) {
    Line line;
    line.shoulderCam->SetActive(true);
    game::EnemyBullet* bullet = line.Fire();
    for (int i = 0; i < 32 && !bullet->playerHit; ++i) line.Frames(1);
    ASSERT_TRUE(bullet->playerHit);
    line.shoulderCam->SetActive(false);  // back in cover a frame too late
    line.Frames(1);
    EXPECT_EQ(line.hud.ActiveHearts(), 9);
    EXPECT_FALSE(bullet->gameObject().ActiveSelf());
}

TEST(EnemyBullet, AFrozenGameHoldsBulletsInPlaceWhileTheirLifetimeRunsOnRealTime) {
    Line line;
    game::EnemyBullet* bullet = line.Fire(1);
    line.Frames(4);
    const glm::vec3 at = bullet->transform().Position();
    EXPECT_FLOAT_EQ(at.z, 0.1f + 1.0f);
    engine::Time::SetTimeScale(0);
    line.Frames(59);  // 1 s from the shot, less a frame
    EXPECT_EQ(bullet->transform().Position(), at);
    EXPECT_TRUE(bullet->gameObject().ActiveSelf());
    line.Frames(1);
    EXPECT_FALSE(bullet->gameObject().ActiveSelf()) << "its lifetime ended in real time";
    EXPECT_TRUE(line.Impacts().empty()) << "a bullet that hits nothing ends silently";
}

TEST(EnemyBullet, ABulletTakenAgainFromThePoolStartsAFreshFlightAndLifetime) {
    Line line;
    line.shoulderCam->SetActive(true);
    game::EnemyBullet* bullet = line.Fire(1);
    line.Frames(32);
    ASSERT_FALSE(bullet->gameObject().ActiveSelf());
    ASSERT_EQ(line.hud.ActiveHearts(), 9);
    // Reused while the first lifetime (1 s from the first shot) would still be pending.
    line.shoulderCam->SetActive(false);
    bullet->transform().SetPosition({0, 1, 0.1f});
    bullet->gameObject().SetActive(true);
    EXPECT_FALSE(bullet->playerHit);
    line.Frames(32);
    EXPECT_EQ(line.hud.ActiveHearts(), 9) << "the player in cover is passed this time";
    EXPECT_TRUE(bullet->gameObject().ActiveSelf()) << "the first flight's lifetime does not end the second";
    line.Frames(32);
    EXPECT_FALSE(bullet->gameObject().ActiveSelf());
}

namespace {

/// The attack-warning template as the pool copies it: a world-space panel with its tutorial pointer.
GameObject* Warning() {
    GameObject* o = GameObject::Create("EnemyAttackCanvas");
    o->SetActive(false);
    o->AddComponent<engine::Canvas>()->renderMode = engine::Canvas::RenderMode::WorldSpace;
    GameObject* arrow = GameObject::Create("Arrow", o);
    o->AddComponent<game::EnemyAttackCanvas>()->tempArrow = Handle(arrow);
    return o;
}

}  // namespace

TEST(EnemyAttackCanvas, TheFirstWarningEverPausesForTheHintOnceAndTheSaveKeepsIt) {
    Line line;
    GameObject* mainCam = GameObject::Create("Main Camera");
    line.hud.player->mainCam = Handle(mainCam->AddComponent<engine::Camera>());
    GameObject* tuto = GameObject::Create("EnemyTargetTuto");
    tuto->SetActive(false);
    line.hud.ui->enemyTargetTuto = Handle(tuto);

    GameObject* first = Warning();
    first->SetActive(true);
    auto* warning = first->GetComponent<game::EnemyAttackCanvas>();
    EXPECT_EQ(warning->tempCanvas.Get(), first->GetComponent<engine::Canvas>());
    EXPECT_EQ(warning->tempCanvas->worldCamera.Get(), mainCam) << "the panel is seen by the player's camera";
    EXPECT_TRUE(first->GetChild(0)->ActiveSelf());
    EXPECT_EQ(engine::Time::TimeScale(), 0);
    EXPECT_TRUE(tuto->ActiveSelf());
    EXPECT_TRUE(line.save->showEnemyTargetIcon);
    const engine::Value stored = engine::Engine::Get().GetSystem<engine::SaveStore>().LoadValue("data");
    ASSERT_TRUE(stored.Find("showEnemyTargetIcon"));
    EXPECT_EQ(*stored.Find("showEnemyTargetIcon"), engine::Value(true)) << "the flag is saved at once";

    // The hint's close control resumes the game; later warnings, new or reused, neither pause nor point.
    engine::Time::SetTimeScale(1);
    tuto->SetActive(false);
    GameObject* second = Warning();
    second->GetChild(0)->SetActive(true);
    second->SetActive(true);
    first->SetActive(false);
    first->SetActive(true);
    for (GameObject* w : {first, second}) EXPECT_FALSE(w->GetChild(0)->ActiveSelf());
    EXPECT_EQ(engine::Time::TimeScale(), 1);
    EXPECT_FALSE(tuto->ActiveSelf());
}

TEST(EnemyAttackCanvas, APauseDuringTheWarningHintKeepsItsStopAndItsRealTimeBulletLifetimesStandStill) {
    Line line;
    GameObject* mainCam = GameObject::Create("Main Camera");
    line.hud.player->mainCam = Handle(mainCam->AddComponent<engine::Camera>());
    GameObject* tuto = GameObject::Create("EnemyTargetTuto");
    tuto->SetActive(false);
    line.hud.ui->enemyTargetTuto = Handle(tuto);
    game::EnemyBullet* bullet = line.Fire(1);
    Warning()->SetActive(true);
    ASSERT_EQ(engine::Time::TimeScale(), 0);
    line.Frames(32);  // half the bullet's lifetime, the bullet frozen by the hint's stop
    const glm::vec3 at = bullet->transform().Position();

    engine::InputSystem::Get().QueueFocus(false);
    line.Frames(1);
    line.Frames(200);  // paused: the lifetime's real seconds do not pass either
    EXPECT_TRUE(bullet->gameObject().ActiveSelf());
    EXPECT_EQ(engine::Time::TimeScale(), 0) << "the hint's stop, not a resumed game";
    engine::InputSystem::Get().QueueFocus(true);
    line.Frames(1);
    EXPECT_EQ(engine::Time::TimeScale(), 0);
    EXPECT_TRUE(tuto->ActiveSelf());
    line.Frames(29);
    EXPECT_TRUE(bullet->gameObject().ActiveSelf());
    line.Frames(2);
    EXPECT_FALSE(bullet->gameObject().ActiveSelf()) << "the rest of its second ran after the pause";
    EXPECT_EQ(bullet->transform().Position(), at);
}
