/*
 * Steps a small engine scene frame by frame to check how scripted enemy entrances, cover volumes
 * and the timed hiding of the player's body and cover behave. Position builds the player's side.
 * Tests then attach a mover to an object or a hider to the covers, let time pass with Run(), and
 * switch objects off and on, because activation starts the waits and deactivation cancels or
 * undoes them. Several tests change the time scale, since the waits run on real time while the
 * movement itself runs on game time. The stage in the save state selects which cover the hider
 * acts on.
 */
#include "game/enemies/EnemyMove.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/mesh/MeshRenderer.h"
#include "engine/physics/BoxCollider.h"
#include "game/GameLayers.h"
#include "game/enemies/CommonEnemy.h"
#include "game/enemies/EnemyParent.h"
#include "game/enemies/HiddenOBJ.h"
#include "game/enemies/HideObjects.h"
#include "game/enemies/HideObjectsWhenEnable.h"
#include "game/player/Player.h"
#include "game/progression/GameManager.h"
#include "game/progression/SaveManager.h"
#include "tests/support/FiringPosition.h"
#include "tests/support/HudScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::GameObject;
using engine::Handle;

namespace {

// An exact binary fraction, so whole frames add up to times such as 0.125 and 0.375 without
// rounding error.
constexpr float kFrame = 1.0f / 64;

/// The player's side of a firing position: the HUD, the save state at stage 0, the kill tally,
/// the player's body renderer, and a cover object for each of stages 0 and 1.
struct Position {
    Position() {
        save = GameObject::Create("SaveManager")->AddComponent<game::SaveManager>();
        tally = GameObject::Create("GameManager")->AddComponent<game::GameManager>();
        body = GameObject::Create("Body")->AddComponent<engine::MeshRenderer>();
        // The hider is handed only the covers and a timer. The renderer it switches is reached
        // through the player, so the body checks below depend on this link.
        hud.player->SkinnedMesh = Handle(body);
        hideObjects = test::firing::Covers(*GameObject::Create("HideObjects"), 2, test::firing::CoverKind::Solid);
    }

    /// The group of stage 0, reached through the player as the tally reaches it, with `size` children.
    GameObject* Group(int size) {
        auto* parent = GameObject::Create("EnemyParent")->AddComponent<game::EnemyParent>();
        // Linked before the group is filled: a counted kill is looked up through the player's
        // enemyParent.
        hud.player->enemyParent = Handle(parent);
        return test::firing::Group(*parent, nullptr, 0, size, true);
    }

    // The component goes onto an inactive object, so its wait begins at the final SetActive(true),
    // with the covers and the timer already set.
    game::HideObjectsWhenEnable* Hider(float timer) {
        GameObject* o = GameObject::Create("HideWhileActive");
        o->SetActive(false);
        auto* h = o->AddComponent<game::HideObjectsWhenEnable>([&](game::HideObjectsWhenEnable& c) {
            c.hideObjects = Handle(hideObjects);
            c.timer = timer;
        });
        o->SetActive(true);
        return h;
    }

    // The stage is used directly as the index, and only 0 and 1 exist here.
    GameObject& Cover(int stage) const { return hideObjects->hiddens[size_t(stage)]->gameObject(); }
    /// Whether every volume of the cover of `stage` is enabled.
    bool CoverSolid(int stage) const {
        std::vector<engine::Collider*> volumes;
        // Inactive objects are included because a hidden cover is itself inactive. With no volumes
        // found the result would be true, so a false result also proves that the cover has some.
        Cover(stage).GetComponentsInChildren(volumes, true);
        for (engine::Collider* c : volumes)
            if (!c->Enabled()) return false;
        return true;
    }

    void Run(float seconds) {
        // Rounds up to whole frames: 0.75 takes 48 steps, while 0.9 takes 58, which is 0.90625 s.
        // The small margin keeps a value just above a whole number of frames from costing one more
        // step.
        for (float t = 0; t < seconds - 1e-4f; t += kFrame) engine.Step(kFrame);
    }

    // Declared first so that it exists before the HUD and the objects made in the constructor, and
    // is destroyed after the HUD.
    engine::Engine engine;
    test::HudScene hud;
    game::SaveManager* save = nullptr;
    game::GameManager* tally = nullptr;
    engine::MeshRenderer* body = nullptr;
    game::HideObjects* hideObjects = nullptr;
};

// Gives the object a move to local z = 4. On an active object the wait starts straight away, so
// the caller's next Run() is measured from this call.
game::EnemyMove* Mover(GameObject& object, bool addKill, float startDelay = 0.5f, float duration = 1) {
    return object.AddComponent<game::EnemyMove>([&](game::EnemyMove& m) {
        m.addKillCountWithDisable = addKill;
        m.targetPosition = {0, 0, 4};
        m.startDelay = startDelay;
        m.duration = duration;
    });
}

}  // namespace

TEST(EnemyMove, WaitsOnRealTimeThenMovesOnGameTimeAndSwitchesItsEnemyOnAtTheEnd) {
    Position p;
    GameObject* o = GameObject::Create("Runner");
    o->SetActive(false);
    auto* enemy = o->AddComponent<game::CommonEnemy>();
    enemy->SetEnabled(false);  // a scripted entrance carries its enemy switched off
    o->SetActive(true);
    Mover(*o, false);

    engine::Time::SetTimeScale(0);
    // The 0.5 s wait ends inside these 0.75 s, leaving the move due but with no game time to
    // advance on. If the wait also stood still, the runner would be short of its target after the
    // next full second.
    p.Run(0.75f);
    EXPECT_EQ(o->transform.LocalPosition(), glm::vec3(0)) << "the move stands still with the game";
    engine::Time::SetTimeScale(1);
    p.Run(0.5f);
    EXPECT_GT(o->transform.LocalPosition().z, 0);
    EXPECT_LT(o->transform.LocalPosition().z, 4);
    EXPECT_FALSE(enemy->Enabled());
    p.Run(0.5f);
    EXPECT_EQ(o->transform.LocalPosition(), glm::vec3(0, 0, 4)) << "the wait ended in the pause, the move took 1 s after it";
    EXPECT_TRUE(enemy->Enabled());
}

TEST(EnemyMove, DeactivationStopsTheMoveAndCountsAKillEachTimeAlsoWithItsGroup) {
    Position p;
    GameObject* group = p.Group(3);
    GameObject* counted = group->GetChild(0);
    GameObject* passing = group->GetChild(1);
    // No start delay, so half a second later both movers are midway through their one-second move.
    // The third child of the group has no mover.
    Mover(*counted, true, 0, 1);
    Mover(*passing, false, 0, 1);
    p.Run(0.5f);
    const glm::vec3 stopped = counted->transform.LocalPosition();
    ASSERT_GT(stopped.z, 0);

    counted->SetActive(false);
    p.Run(1);
    EXPECT_EQ(counted->transform.LocalPosition(), stopped) << "its move was killed";
    counted->SetActive(true);
    // Children go inactive along with their parent, which gives the counting mover its second
    // deactivation. The other mover goes off too and adds nothing, so the tally is 2 and not 3.
    group->SetActive(false);  // the player moves on while both are still active
    EXPECT_EQ(p.tally->killCount, 2) << "one kill per deactivation of the counting mover only";
}

TEST(EnemyMove, SwitchedOffWhileWaitingItsEntranceNeverPlaysAndABackOnWaitsAfresh) {
    const struct Case {
        const char* what;
        float backOnAfter;  // seconds after the switch-off; below 0: it stays off
    } cases[] = {{"stays off", -1}, {"back on before the old wait would have ended", 0.125f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Position p;
        GameObject* o = GameObject::Create("Runner");
        o->SetActive(false);
        auto* enemy = o->AddComponent<game::CommonEnemy>();
        enemy->SetEnabled(false);
        o->SetActive(true);
        Mover(*o, false, 0.5f, 1);
        p.Run(0.25f);
        o->SetActive(false);
        if (c.backOnAfter < 0) {
            p.Run(3);
            EXPECT_EQ(o->transform.LocalPosition(), glm::vec3(0)) << "no move while switched off";
            EXPECT_FALSE(enemy->Enabled()) << "and no enemy switched on";
            continue;
        }
        // Switched off at 0.25 s and on again at 0.375 s, so the old wait would end at 0.5 s and
        // the new one ends at 0.875 s. The next run stops at 0.75 s, between the two.
        p.Run(c.backOnAfter);
        o->SetActive(true);
        p.Run(0.375f);  // past the end of the first wait, short of the new one
        EXPECT_EQ(o->transform.LocalPosition(), glm::vec3(0)) << "the first activation's wait was killed";
        // The remaining 0.125 s of the new wait plus the full second of the move, so the runner
        // lands on the last frame.
        p.Run(0.125f + 1);
        EXPECT_EQ(o->transform.LocalPosition(), glm::vec3(0, 0, 4));
        EXPECT_TRUE(enemy->Enabled());
    }
}

TEST(HiddenOBJ, CollectsTheVolumesOfItsActiveObjectsEnabledOrNotAndSwitchesThemTogether) {
    engine::Engine engine;
    GameObject* o = GameObject::Create("Cover");
    o->SetActive(false);
    auto* own = o->AddComponent<engine::BoxCollider>();
    // Switched off beforehand to show that a disabled volume is still collected. Of the three
    // volumes only the one under the inactive "Stored" object is left out, hence the count of 2.
    own->SetEnabled(false);
    auto* child = GameObject::Create("Sandbag", o)->AddComponent<engine::BoxCollider>();
    GameObject* stored = GameObject::Create("Stored", o);
    stored->SetActive(false);
    auto* left = stored->AddComponent<engine::BoxCollider>();
    auto* cover = o->AddComponent<game::HiddenOBJ>();
    o->SetActive(true);

    ASSERT_EQ(cover->colliders.size(), 2u);
    cover->ColliderOn();
    EXPECT_TRUE(own->Enabled());
    EXPECT_TRUE(child->Enabled());
    // Set off by hand so that the last ColliderOn() would reveal it if the cover held this volume
    // as well.
    left->SetEnabled(false);
    cover->ColliderOff();
    EXPECT_FALSE(own->Enabled());
    EXPECT_FALSE(child->Enabled());
    cover->ColliderOn();
    EXPECT_FALSE(left->Enabled()) << "a volume of an inactive descendant is not the cover's";
}

TEST(HideObjectsWhenEnable, AfterItsTimerHidesTheBodyAndCoverAndPutsBothBackWhenDeactivated) {
    Position p;
    game::HideObjectsWhenEnable* hider = p.Hider(1);
    engine::Time::SetTimeScale(0);  // the timer runs on real time
    p.Run(0.9f);
    EXPECT_TRUE(p.body->Enabled());
    EXPECT_TRUE(p.Cover(0).ActiveSelf());
    // Brings the total to 71 frames, about 1.11 s, just past the one-second timer.
    p.Run(0.2f);
    EXPECT_FALSE(p.body->Enabled());
    EXPECT_FALSE(p.Cover(0).ActiveSelf());
    // Hiding does two things to the cover: it switches the volumes off and the object inactive.
    // The restore has to reverse both.
    EXPECT_FALSE(p.CoverSolid(0));
    EXPECT_TRUE(p.Cover(1).ActiveSelf()) << "only the current position's cover";

    hider->gameObject().SetActive(false);
    EXPECT_TRUE(p.body->Enabled());
    EXPECT_TRUE(p.Cover(0).ActiveSelf());
    EXPECT_TRUE(p.CoverSolid(0));
}

TEST(HideObjectsWhenEnable, DeactivatedBeforeItsTimerItLeavesTheCoverAndStillShowsTheBody) {
    Position p;
    game::HideObjectsWhenEnable* hider = p.Hider(1);
    p.Run(0.5f);
    // Switched off by the test, as the timer has not fired yet. Only then can the next check show
    // that deactivation turns the body on even when nothing was hidden.
    p.body->SetEnabled(false);
    hider->gameObject().SetActive(false);
    EXPECT_TRUE(p.body->Enabled());
    // Reaches 1.5 s from activation, beyond the moment the cancelled timer would have fired.
    p.Run(1);
    EXPECT_TRUE(p.body->Enabled()) << "the hiding was cancelled";
    EXPECT_TRUE(p.Cover(0).ActiveSelf());
    EXPECT_TRUE(p.CoverSolid(0));
}

TEST(HideObjectsWhenEnable, TheRestoreActsOnTheCoverOfThePositionCurrentWhenItEnds) {
    Position p;
    game::HideObjectsWhenEnable* hider = p.Hider(0.5f);
    p.Run(0.75f);
    ASSERT_FALSE(p.Cover(0).ActiveSelf());
    // The next position's cover, put away as the city switch leaves it.
    p.hideObjects->hiddens[1]->ColliderOff();
    p.Cover(1).SetActive(false);
    // The stage moves on between hiding and restoring. The hider looks up the cover again when it
    // ends, so it acts on cover 1 and leaves cover 0 hidden.
    p.save->stage = 1;
    hider->gameObject().SetActive(false);
    EXPECT_TRUE(p.Cover(1).ActiveSelf());
    EXPECT_TRUE(p.CoverSolid(1));
    EXPECT_FALSE(p.Cover(0).ActiveSelf()) << "the old position's cover is not the one put back";
    EXPECT_TRUE(p.body->Enabled());
}
