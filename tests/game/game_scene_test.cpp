// The game scene: one entry per stage in every per-stage list, enemy groups whose children are
// exactly shooting enemies wired to their own hit zones, varied opening stages, every pool tag the
// fight asks for, the fight's HUD on top of the range's, and a headless run without a warning.

#include "engine/anim/Animator.h"
#include "engine/camera/Camera.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/json/JsonValue.h"
#include "engine/mesh/MeshLibrary.h"
#include "engine/scene/JsonFile.h"
#include "engine/mesh/MeshRenderer.h"
#include "engine/nav/DestinationSetter.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RangeSensor.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/scene/SceneCompose.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ObjectActivation.h"
#include "engine/ui/Outline.h"
#include "engine/ui/ToggleSwitch.h"
#include "game/GameLayers.h"
#include "game/art/CharacterModel.h"
#include "game/combat/FinishBullet.h"
#include "game/combat/ObjectPooler.h"
#include "game/combat/TargetCheck.h"
#include "game/combat/WeaponSelectParent.h"
#include "game/enemies/Boss.h"
#include "game/enemies/BossDamageCheck.h"
#include "game/enemies/CharacterAni.h"
#include "game/enemies/CommonEnemy.h"
#include "game/enemies/DamageCheck.h"
#include "game/enemies/EnemyAttackCanvas.h"
#include "game/enemies/EnemyBullet.h"
#include "game/enemies/EnemyMove.h"
#include "game/enemies/EnemyParent.h"
#include "game/enemies/HideObjects.h"
#include "game/enemies/HitZones.h"
#include "game/enemies/MeleeEnemy.h"
#include "game/enemies/DamageCheck.h"
#include "game/player/CamRotation.h"
#include "game/player/Player.h"
#include "game/player/PlayerPosition.h"
#include "game/progression/GameManager.h"
#include "game/progression/SaveManager.h"
#include "game/ui/ResultText.h"
#include "tests/support/GameFixtures.h"
#include "tests/support/SceneDump.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WarningFreeRun.h"

#include "tests/support/SourceContent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using engine::GameObject;
using game::CommonEnemy;

const std::string kContent = std::string(FL_SOURCE_DIR) + "/content";
const std::string kGame = kContent + "/scenes/game.json";
/// The stages: as many as the game scene's parts (content/stages).
const size_t kStages = test::GameSceneStageFiles().size();

class GameScene : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Application::SetContentFolder(kContent);
        const engine::Status loaded = engine::SceneLoader::LoadFile(engine.ActiveScene(), kGame);
        ASSERT_TRUE(loaded) << loaded.Message();
        GameObject* o = GameObject::Find("/Player");
        ASSERT_TRUE(o);
        player = o->GetComponent<game::Player>();
        ASSERT_TRUE(player);
        ASSERT_TRUE(player->enemyParent);
    }

    /// The shooting enemies of a stage's group (its bosses and runners left out).
    std::vector<CommonEnemy*> Group(size_t stage) const {
        std::vector<CommonEnemy*> out;
        GameObject* group = player->enemyParent->Group(int(stage));
        for (int i = 0; group && i < group->ChildCount(); ++i)
            if (CommonEnemy* e = group->GetChild(i)->GetComponent<CommonEnemy>()) out.push_back(e);
        return out;
    }
    /// The runners of a stage's group.
    std::vector<game::MeleeEnemy*> Runners(size_t stage) const {
        std::vector<game::MeleeEnemy*> out;
        GameObject* group = player->enemyParent->Group(int(stage));
        for (int i = 0; group && i < group->ChildCount(); ++i)
            if (auto* e = group->GetChild(i)->GetComponent<game::MeleeEnemy>()) out.push_back(e);
        return out;
    }

    engine::Engine engine;
    game::Player* player = nullptr;
};

TEST_F(GameScene, EveryPerStageListHasOneSetEntryPerStage) {
    ASSERT_TRUE(player->camRotation && player->nextPosition && player->hideObjects);
    const game::CamRotation& cams = *player->camRotation;
    EXPECT_EQ(cams.rotations.size(), kStages);
    EXPECT_EQ(cams.camMoveTime.size(), kStages);
    EXPECT_EQ(cams.zoomValue.size(), kStages);
    ASSERT_EQ(cams.cams.size(), kStages);
    ASSERT_EQ(player->nextPosition->positions.size(), kStages);
    ASSERT_EQ(player->enemyParent->enemies.size(), kStages);
    ASSERT_EQ(player->hideObjects->hiddens.size(), kStages);
    ASSERT_EQ(game::SaveManager::instance->StageCount(), int(kStages)) << "the stage count is the scene's";

    std::set<const GameObject*> distinctCams, distinctPositions, distinctGroups, distinctCovers;
    for (size_t s = 0; s < kStages; ++s) {
        SCOPED_TRACE("stage " + std::to_string(s));
        GameObject* cam = cams.cams[s].Get();
        GameObject* position = player->nextPosition->positions[s].Get();
        GameObject* group = player->enemyParent->enemies[s].Get();
        game::HiddenOBJ* cover = player->hideObjects->hiddens[s].Get();
        ASSERT_TRUE(cam && position && group && cover);
        distinctCams.insert(cam);
        distinctPositions.insert(position);
        distinctGroups.insert(group);
        distinctCovers.insert(&cover->gameObject());
        EXPECT_GT(cams.camMoveTime[s], 0);
        EXPECT_TRUE(cam->GetComponent<engine::VirtualCamera>());
        // Groups wait switched off for the play flow; the cover is on the layer that stops bullets,
        // the first city's switched on and the harbour's off until the city changes.
        EXPECT_FALSE(group->ActiveSelf());
        EXPECT_EQ(cover->gameObject().layer, int(game::GameLayer::HiddenObj));
        EXPECT_TRUE(cover->GetComponent<engine::Collider>());
        EXPECT_EQ(cover->gameObject().ActiveSelf(), s <= 8);
    }
    EXPECT_EQ(distinctCams.size(), kStages);
    EXPECT_EQ(distinctPositions.size(), kStages);
    EXPECT_EQ(distinctGroups.size(), kStages);
    EXPECT_EQ(distinctCovers.size(), kStages);
}

// The built scene, object for object and field for field, against the stored dump: however the
// scene's files are written, they build this. After a deliberate change of the scene, run the test
// with FL_WRITE_SCENE_DUMP=1 to store the new dump.
TEST_F(GameScene, BuildsExactlyTheStoredObjectsAndFields) {
    const std::string stored = std::string(FL_SOURCE_DIR) + "/tests/game/data/game_scene.dump";
    const std::string built = test::DumpScene(engine.ActiveScene());
    if (std::getenv("FL_WRITE_SCENE_DUMP")) std::ofstream(stored, std::ios::binary | std::ios::trunc) << built;
    std::ifstream in(stored, std::ios::binary);
    ASSERT_TRUE(in) << "no stored dump at " << stored;
    std::istringstream now(built);
    std::string was, is;
    for (int line = 1;; ++line) {
        const bool more = bool(std::getline(in, was)), moreNow = bool(std::getline(now, is));
        if (!more && !moreNow) break;
        ASSERT_EQ(more ? was : "(end)", moreNow ? is : "(end)") << "first difference at line " << line << " of " << stored;
    }
}

TEST_F(GameScene, EveryReferenceOfThePlayerTheSaveManagerAndTheFightIsSet) {
    EXPECT_TRUE(player->resultObj && player->clear && player->shadowDesc && player->finishBullet);
    EXPECT_TRUE(player->mainCam && player->aimCam && player->shoulderCam && player->damagePosition && player->SkinnedMesh);
    EXPECT_FALSE(player->dummyTargets.empty());

    const game::SaveManager* save = GameObject::Find("/SaveManager")->GetComponent<game::SaveManager>();
    ASSERT_TRUE(save);
    // Each flag is paired with its field's name so that a failure says which reference is unset,
    // and one run reports all the unset ones.
    const std::pair<const char*, bool> references[] = {
        {"maps[0]", bool(save->maps[0])},           {"maps[1]", bool(save->maps[1])},
        {"mainlight", bool(save->mainlight)},       {"explodables[0]", bool(save->explodables[0])},
        {"explodables[1]", bool(save->explodables[1])}, {"canvas", bool(save->canvas)},
        {"audiomanager", bool(save->audiomanager)}, {"tutorialCanvas", bool(save->tutorialCanvas)},
        {"tutorialOutline", bool(save->tutorialOutline)}, {"intro", bool(save->intro)},
        {"fadecanvas", bool(save->fadecanvas)},     {"player", bool(save->player)},
        {"meshCombine1", bool(save->meshCombine1)}, {"meshCombine2", bool(save->meshCombine2)},
        {"weaponSelectParent", bool(save->weaponSelectParent)}, {"toggle", bool(save->toggle)},
    };
    for (const auto& [name, set] : references) EXPECT_TRUE(set) << "SaveManager." << name;
    // The area change swaps whole maps, and each map has its own scenery and crates.
    ASSERT_TRUE(save->maps[0] && save->maps[1] && save->meshCombine1 && save->meshCombine2);
    EXPECT_TRUE(save->meshCombine1->transform.IsChildOf(save->maps[0]->transform));
    EXPECT_TRUE(save->meshCombine2->transform.IsChildOf(save->maps[1]->transform));
    // The same index picks the map and its crates, so crates placed under the other city's map
    // fail here even though both references are set.
    for (int city = 0; city < 2; ++city) {
        ASSERT_TRUE(save->explodables[size_t(city)]);
        EXPECT_TRUE(save->explodables[size_t(city)]->transform.IsChildOf(save->maps[size_t(city)]->transform));
        GameObject* crates = save->explodables[size_t(city)].Get();
        // With no children the loop below would pass without having looked at a single crate.
        ASSERT_GT(crates->ChildCount(), 0);
        for (int i = 0; i < crates->ChildCount(); ++i) {
            EXPECT_EQ(crates->GetChild(i)->tag, "Explodable") << crates->GetChild(i)->Path();
            EXPECT_TRUE(crates->GetChild(i)->GetComponent<engine::Collider>()) << crates->GetChild(i)->Path();
        }
    }

    const game::GameManager* tally = GameObject::Find("/GameManager")->GetComponent<game::GameManager>();
    ASSERT_TRUE(tally);
    EXPECT_TRUE(tally->remainEnemy);
    EXPECT_TRUE(GameObject::Find("/HUD/Crosshair")->GetComponent<game::TargetCheck>());

    // The finishing shot: at the top of the hierarchy (its tween moves its local position to a
    // world point), off until the sequence, with a camera that beats every stage camera.
    game::FinishBullet* finish = player->finishBullet.Get();
    ASSERT_TRUE(finish);
    EXPECT_EQ(finish->gameObject().Parent(), nullptr);
    EXPECT_FALSE(finish->gameObject().ActiveSelf());
    ASSERT_TRUE(finish->camTransform && finish->bullet && finish->vcam);
    EXPECT_TRUE(finish->vcam->transform().IsChildOf(finish->camTransform->transform));
    // The comparison is strict, so an equal priority fails as well. Raising a stage camera or the
    // aim camera in the scene therefore means raising the finishing camera along with it.
    for (const auto& cam : player->camRotation->cams)
        EXPECT_GT(finish->vcam->priority, cam->GetComponent<engine::VirtualCamera>()->priority);
    EXPECT_GT(finish->vcam->priority, player->aimCam->priority);

    // The result screen: five rows, and its continue button hides it, which runs its closing steps.
    const game::ResultText* result = player->resultObj->GetComponent<game::ResultText>();
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->areaText && result->clearText && result->clearTime && result->headShotCount && result->hpbonusText);
    EXPECT_TRUE(result->continueText);
    ASSERT_EQ(result->objs.size(), 5u);
    for (const auto& row : result->objs) EXPECT_TRUE(row);
    ASSERT_TRUE(result->button);
    // The checks pin down the button's single call: its method, its target, which is the result
    // screen itself and not a child, and that this target carries the ObjectActivation component
    // the method name refers to.
    const engine::UiEvent& click = result->button->onClick;
    ASSERT_EQ(click.calls.size(), 1u);
    EXPECT_EQ(click.calls[0].MethodName(), "ObjectActivation.Deactivate");
    EXPECT_EQ(click.calls[0].object.Get(), player->resultObj.Get());
    EXPECT_TRUE(player->resultObj->GetComponent<engine::ObjectActivation>());
    EXPECT_FALSE(player->resultObj->ActiveSelf());
}

TEST_F(GameScene, GroupChildrenOtherThanBossesAreShootingEnemiesOrRunnersWiredToTheirOwnHitZones) {
    int runners = 0;
    for (size_t s = 0; s < kStages; ++s) {
        GameObject* group = player->enemyParent->Group(int(s));
        ASSERT_TRUE(group);
        ASSERT_GT(group->ChildCount(), 0) << "stage " << s;
        for (int i = 0; i < group->ChildCount(); ++i) {
            GameObject* o = group->GetChild(i);
            SCOPED_TRACE(o->Path());
            if (o->GetComponent<game::Boss>()) continue;  // the next test's
            if (auto* runner = o->GetComponent<game::MeleeEnemy>()) {
                ++runners;
                // A runner's hit zones are fitted to its figure when it first wakes.
                group->SetActive(true);
                EXPECT_FALSE(o->GetComponent<CommonEnemy>());
                EXPECT_EQ(o->tag, "MeleeEnemy");
                ASSERT_TRUE(o->GetComponent<game::CharacterModel>());
                EXPECT_EQ(o->GetComponent<game::CharacterModel>()->palette, "melee");
                EXPECT_TRUE(o->GetComponent<game::CharacterAni>() && o->GetComponent<engine::Rigidbody>() &&
                            o->GetComponent<engine::DestinationSetter>());
                ASSERT_TRUE(o->GetComponent<engine::NavAgent>());
                EXPECT_TRUE(o->GetComponent<engine::NavAgent>()->isStopped) << "it stands until its run";
                EXPECT_GT(runner->fullHp, 0);
                // Its volumes are its hit zones, which touch nothing: the agent alone moves it.
                ASSERT_GE(runner->colliders.size(), 2u);
                for (const auto& c : runner->colliders) {
                    ASSERT_TRUE(c && c->transform().IsChildOf(o->transform));
                    EXPECT_EQ(c->gameObject().layer, int(game::GameLayer::HitZone));
                }
                std::vector<game::DamageCheck*> zones;
                o->GetComponentsInChildren(zones, true);
                bool head = false, body = false;
                for (const game::DamageCheck* zone : zones) {
                    EXPECT_EQ(zone->meleeEnemy.Get(), runner) << zone->gameObject().Path();
                    EXPECT_FALSE(zone->commonEnemy) << zone->gameObject().Path();
                    EXPECT_EQ(zone->gameObject().tag, "MeleeEnemy") << zone->gameObject().Path();
                    head |= zone->bodyPart == game::DamageCheck::BodyPart::Head;
                    body |= zone->bodyPart == game::DamageCheck::BodyPart::Body;
                }
                EXPECT_TRUE(head && body);
                continue;
            }
            CommonEnemy* enemy = o->GetComponent<CommonEnemy>();
            ASSERT_TRUE(enemy);
            EXPECT_EQ(o->tag, "Enemy");
            EXPECT_TRUE(o->GetComponent<game::CharacterAni>() && o->GetComponent<engine::Animator>());
            ASSERT_TRUE(o->GetComponent<game::CharacterModel>());
            EXPECT_EQ(o->GetComponent<game::CharacterModel>()->palette, "shooter");
            EXPECT_TRUE(o->GetComponent<game::HitZones>()) << "the figure's parts get their hit zones";
            ASSERT_TRUE(o->GetComponent<engine::Rigidbody>());
            EXPECT_TRUE(o->GetComponent<engine::Rigidbody>()->isKinematic);
            EXPECT_TRUE(o->GetComponent<engine::RangeSensor>());
            EXPECT_GT(enemy->fullHp, 0);
            ASSERT_TRUE(enemy->gunTransform);
            EXPECT_TRUE(enemy->gunTransform->transform.IsChildOf(o->transform));

            // Entry 1 is the solid volume of the enemy's own body; every entry is the enemy's.
            ASSERT_GE(enemy->colliders.size(), 2u);
            for (const auto& c : enemy->colliders) {
                ASSERT_TRUE(c);
                EXPECT_TRUE(c->transform().IsChildOf(o->transform));
            }
            EXPECT_EQ(&enemy->colliders[1]->gameObject(), o);
            EXPECT_FALSE(enemy->colliders[1]->isTrigger);

            // Every hit zone in the enemy names the enemy; a head and a body zone hang below it.
            std::vector<game::DamageCheck*> zones;
            o->GetComponentsInChildren(zones, true);
            bool head = false, body = false;
            for (const game::DamageCheck* zone : zones) {
                const GameObject& part = zone->gameObject();
                EXPECT_EQ(zone->commonEnemy.Get(), enemy) << part.Path();
                EXPECT_EQ(part.tag, "Enemy") << part.Path();
                EXPECT_TRUE(part.GetComponent<engine::Collider>()) << part.Path();
                if (&part == o) continue;
                head |= zone->bodyPart == game::DamageCheck::BodyPart::Head;
                body |= zone->bodyPart == game::DamageCheck::BodyPart::Body;
            }
            EXPECT_TRUE(head && body);

            // An entrance by a scripted move switches the enemy on when it ends.
            if (o->GetComponent<game::EnemyMove>()) { EXPECT_FALSE(enemy->Enabled()); }
            else EXPECT_TRUE(enemy->Enabled());
        }
    }
    EXPECT_GE(runners, 6) << "a melee stage of six runners";
}

TEST_F(GameScene, BossesStandInTheirGroupsWiredToTheirZonesBarAndWeapon) {
    std::vector<std::pair<size_t, const game::Boss*>> bosses;
    for (size_t s = 0; s < kStages; ++s) {
        GameObject* group = player->enemyParent->Group(int(s));
        if (group) group->SetActive(true);  // the figures and their zones are made as the group wakes
        for (int i = 0; group && i < group->ChildCount(); ++i) {
            GameObject* o = group->GetChild(i);
            const game::Boss* boss = o->GetComponent<game::Boss>();
            if (!boss) continue;
            SCOPED_TRACE(o->Path());
            bosses.emplace_back(s, boss);
            EXPECT_EQ(o->tag, "Boss");
            EXPECT_TRUE(boss->ani && boss->rb && boss->rb->isKinematic);
            ASSERT_TRUE(o->GetComponent<game::CharacterModel>());
            EXPECT_EQ(o->GetComponent<game::CharacterModel>()->palette, "boss");
            EXPECT_GT(boss->fullHp, 0);
            EXPECT_GT(boss->tottalShootCount, 0);
            ASSERT_TRUE(boss->gunTransform);
            EXPECT_TRUE(boss->gunTransform->transform.IsChildOf(o->transform));
            ASSERT_TRUE(boss->hpBar);
            const GameObject* display = boss->HpBarDisplay();
            ASSERT_TRUE(display);
            EXPECT_TRUE(display->transform.IsChildOf(o->transform));
            EXPECT_TRUE(display->GetComponent<engine::Canvas>());
            EXPECT_EQ(bool(boss->gatlingRotation), boss->weaponType == game::Boss::WeaponType::Gatling);
            if (boss->gatlingRotation) {
                EXPECT_FALSE(boss->gatlingRotation->Enabled()) << "the barrels stand still until a burst";
                EXPECT_TRUE(boss->gatlingRotation->transform().IsChildOf(o->transform));
            }
            if (boss->behaviorType == game::Boss::BehaviorType::MoveAndHide) { EXPECT_EQ(boss->moveHidePosition.size(), 2u); }
            if (boss->behaviorType == game::Boss::BehaviorType::Hide) { EXPECT_FALSE(boss->hidePositions.empty()); }
            // The root's solid volume is among its volumes, and a head and a body zone name it.
            EXPECT_TRUE(std::ranges::any_of(boss->colliders, [&](const auto& c) { return c && &c->gameObject() == o; }));
            std::vector<game::BossDamageCheck*> zones;
            o->GetComponentsInChildren(zones, true);
            bool head = false, body = false;
            for (const game::BossDamageCheck* zone : zones) {
                EXPECT_EQ(zone->boss.Get(), boss) << zone->gameObject().Path();
                EXPECT_EQ(zone->gameObject().tag, "Boss") << zone->gameObject().Path();
                EXPECT_TRUE(std::ranges::any_of(boss->colliders, [&](const auto& c) {
                    return c && &c->gameObject() == &zone->gameObject();
                })) << zone->gameObject().Path() << " is switched off at death";
                head |= zone->bodyPart == game::BossDamageCheck::BodyPart::Head;
                body |= zone->bodyPart == game::BossDamageCheck::BodyPart::Body && &zone->gameObject() != o;
            }
            EXPECT_TRUE(head && body);
        }
    }
    // The first city's two boss stages: a standing gatling, then a hiding or shuttling boss with another weapon.
    auto at = [&](size_t stage) -> const game::Boss* {
        for (const auto& [s, b] : bosses)
            if (s == stage) return b;
        return nullptr;
    };
    ASSERT_TRUE(at(6) && at(8));
    EXPECT_EQ(at(6)->behaviorType, game::Boss::BehaviorType::Stand);
    EXPECT_EQ(at(6)->weaponType, game::Boss::WeaponType::Gatling);
    EXPECT_TRUE(at(8)->behaviorType == game::Boss::BehaviorType::Hide || at(8)->behaviorType == game::Boss::BehaviorType::MoveAndHide);
    EXPECT_NE(at(8)->weaponType, game::Boss::WeaponType::Gatling);
}

TEST_F(GameScene, TheOpeningStagesVaryTheirEnemiesAndOneEntersByAScriptedMove) {
    // Sets keep distinct values only, so their sizes at the end measure variety across the four
    // stages and not the number of enemies.
    std::set<float> appear, delay;
    std::set<int> accuracy, sizes;
    int moves = 0;
    for (size_t s = 0; s < 4; ++s) {
        const std::vector<CommonEnemy*> group = Group(s);
        sizes.insert(int(group.size()));
        // Started anew for each stage: enemies of different stages may share a spot, those of one
        // stage may not.
        std::set<std::pair<float, float>> spots;
        for (CommonEnemy* e : group) {
            ASSERT_TRUE(e);
            appear.insert(e->appearDelay);
            delay.insert(e->fixedAttackDealy);
            accuracy.insert(e->accuracy);
            // Height is left out of the key, so two enemies at the same x and z count as sharing a
            // spot even if one stands above the other.
            spots.insert({e->destPosition.x, e->destPosition.z});
            moves += e->GetComponent<game::EnemyMove>() != nullptr;
            EXPECT_GT(e->accuracy, 0) << e->gameObject().Path();
            EXPECT_LT(e->accuracy, 100) << e->gameObject().Path();
        }
        EXPECT_GE(group.size(), 3u) << "stage " << s;
        EXPECT_EQ(spots.size(), group.size()) << "stage " << s << ": every enemy has a spot of its own";
    }
    // At least three enemies per stage and two different group sizes mean at least 3 + 3 + 3 + 4 =
    // 13 enemies. Eight distinct values therefore leave room for some repeats, while copies of one
    // enemy fail.
    EXPECT_GE(appear.size(), 8u);
    EXPECT_GE(delay.size(), 4u);
    EXPECT_GE(accuracy.size(), 8u);
    EXPECT_GE(sizes.size(), 2u);
    EXPECT_EQ(moves, 1);
}

TEST_F(GameScene, ABlastThrowsEveryShootingEnemyAtLeastItsOwnHeightUp) {
    constexpr float kFrame = 1.0f / 60;
    struct Thrown {
        CommonEnemy* enemy;
        float hitAt, top;
    };
    std::vector<Thrown> thrown;
    for (size_t s = 0; s < kStages; ++s) {
        player->enemyParent->Group(int(s))->SetActive(true);
        for (CommonEnemy* e : Group(s)) thrown.push_back({e, 0, 0});
    }
    engine.Step(kFrame);
    for (Thrown& t : thrown) {
        t.hitAt = t.top = t.enemy->transform().Position().y;
        t.enemy->ExplosionDamage();
    }
    // The peak comes well before the kills reach the tally, 1.5 s after the blast.
    for (float time = 0; time < 1.25f; time += kFrame) {
        engine.Step(kFrame);
        for (Thrown& t : thrown) t.top = std::max(t.top, t.enemy->transform().Position().y);
    }
    for (const Thrown& t : thrown) {
        EXPECT_FALSE(t.enemy->isAlive) << t.enemy->gameObject().Path();
        EXPECT_GT(t.top - t.hitAt, 1.5f) << t.enemy->gameObject().Path() << " is thrown clear of the ground";
    }
}

TEST_F(GameScene, ThePoolHoldsEveryTagTheFightSpawns) {
    game::ObjectPooler* pool = GameObject::Find("/ObjectPooler")->GetComponent<game::ObjectPooler>();
    ASSERT_TRUE(pool);
    auto find = [&](const std::string& tag) { return test::PoolTemplate(*pool, tag); };
    for (const char* tag : {"EnemyAttackCanvas", "lockOn", "enemySlowBullet", "enemyBullet", "headshot", "bulletFire", "getSmallShotgun",
                            "getSmallM4", "getSmallUzi", "getSmallBazooka", "decal", "shotgunDecal", "dust", "shotgunCrash",
                            "m4Explosion", "hitEnemy", "bazookaBullet", "enemyBulletEffect"})
        EXPECT_TRUE(find(tag)) << tag;

    // The aimed bullet is the slow one the player can dodge; both end on their own.
    GameObject* slow = find("enemySlowBullet");
    GameObject* fast = find("enemyBullet");
    ASSERT_TRUE(slow && fast && slow->GetComponent<game::EnemyBullet>() && fast->GetComponent<game::EnemyBullet>());
    const game::EnemyBullet& aimed = *slow->GetComponent<game::EnemyBullet>();
    const game::EnemyBullet& stray = *fast->GetComponent<game::EnemyBullet>();
    EXPECT_LE(aimed.speed * 3, stray.speed);
    EXPECT_GT(aimed.disableTimer * aimed.speed, 30) << "an aimed bullet reaches a player 30 m away";
    EXPECT_GT(stray.disableTimer * stray.speed, 30);
    // A bullet that also carried a trigger tagged "EnemyBullet" would hurt the player a second time.
    for (GameObject* b : {slow, fast}) {
        std::vector<engine::Collider*> volumes;
        b->GetComponentsInChildren(volumes, true);
        for (const engine::Collider* volume : volumes) ADD_FAILURE() << volume->gameObject().Path();
    }

    GameObject* warning = find("EnemyAttackCanvas");
    ASSERT_TRUE(warning);
    const game::EnemyAttackCanvas* canvas = warning->GetComponent<game::EnemyAttackCanvas>();
    ASSERT_TRUE(canvas && warning->GetComponent<engine::Canvas>());
    EXPECT_EQ(warning->GetComponent<engine::Canvas>()->renderMode, engine::Canvas::RenderMode::WorldSpace);
    ASSERT_TRUE(canvas->tempArrow);
    EXPECT_TRUE(canvas->tempArrow->transform.IsChildOf(warning->transform));
}

/// The `primitive` of every MeshFilter anywhere under `v`, objects and templates alike.
void Primitives(const engine::Value& v, std::vector<std::string>& out) {
    if (v.IsArray()) {
        for (const engine::Value& e : v.AsArray()) Primitives(e, out);
    } else if (v.IsObject()) {
        const engine::Value* type = v.Find("type");
        const engine::Value* primitive = v.Find("primitive");
        // A match does not end the walk: the loop below still goes through the object's own
        // members, so meshes nested deeper are found too. A MeshFilter without a primitive is
        // skipped, and a name used several times is listed each time.
        if (type && type->IsString() && type->AsString() == "MeshFilter" && primitive) out.push_back(primitive->AsString());
        for (const auto& [key, e] : v.AsObject()) Primitives(e, out);
    }
}

// A pooled object whose mesh is missing draws nothing and is only noticed when it is first spawned.
TEST_F(GameScene, EveryMeshTheSceneAndItsTemplatesNameIsMade) {
    const engine::Result<engine::Value> read = engine::ReadSceneDocument(kGame);
    ASSERT_TRUE(read) << read.Message();
    const engine::Value& scene = *read;
    std::vector<std::string> names;
    Primitives(scene, names);
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) EXPECT_TRUE(engine::MeshLibrary::Get(name)) << name;
}

/// Object paths under `prefix` in a scene file's object tree.
void Paths(const engine::Value& objects, const std::string& prefix, std::vector<std::string>& out) {
    // Expects an array whose entries each have a name; a missing name is not handled. A parent is
    // listed before its children: under the prefix "/HUD", an object "Crosshair" gives
    // "/HUD/Crosshair", which then becomes the prefix for its own children.
    for (const engine::Value& o : objects.AsArray()) {
        const std::string path = prefix + "/" + o.Find("name")->AsString();
        out.push_back(path);
        if (const engine::Value* children = o.Find("children")) Paths(*children, path, out);
    }
}

TEST_F(GameScene, TheHudHoldsEveryElementOfTheRangesHud) {
    std::ifstream file(kContent + "/scenes/test_range.json");
    std::stringstream text;
    text << file.rdbuf();
    const engine::Result<engine::Value> range = engine::ParseJson(text.str());
    ASSERT_TRUE(range) << range.Message();
    std::vector<std::string> paths;
    for (const engine::Value& o : range->Find("objects")->AsArray())
        if (o.Find("name")->AsString() == "HUD") Paths(*o.Find("children"), "/HUD", paths);
    ASSERT_GT(paths.size(), 50u);
    for (const std::string& path : paths) EXPECT_TRUE(GameObject::Find(path)) << path;
}

// Each city has its own light and sky: the map the world settings show sets the sun's colour and
// strength and the sky behind the picture, the harbour at dusk and downtown by day, and back again.
TEST_F(GameScene, EachCityShowsItsOwnSunAndSkyWhenItsMapIsShown) {
    game::SaveManager& save = *game::SaveManager::instance;
    const engine::Light* sun = GameObject::Find("/Sun")->GetComponent<engine::Light>();
    const engine::Camera* view = GameObject::Find("/Cameras/Main Camera")->GetComponent<engine::Camera>();
    ASSERT_TRUE(sun && view);
    struct Look {
        glm::vec4 light, sky;
        float intensity;
    };
    auto at = [&](int stage) {
        save.stage = stage;
        save.LoadAstarGraph();
        return Look{sun->color, view->backgroundColor, sun->intensity};
    };
    const Look day = at(0);
    const Look dusk = at(save.SecondCityFirstStage());
    EXPECT_TRUE(GameObject::Find("/Maps/City2")->ActiveSelf());
    EXPECT_NE(day.light, dusk.light);
    EXPECT_NE(day.sky, dusk.sky);
    EXPECT_GT(dusk.light.r - dusk.light.b, day.light.r - day.light.b) << "a warmer, lower sun";
    EXPECT_LT(dusk.sky.r + dusk.sky.g + dusk.sky.b, day.sky.r + day.sky.g + day.sky.b) << "a darker sky";
    const Look again = at(8);
    EXPECT_FALSE(GameObject::Find("/Maps/City2")->ActiveSelf());
    EXPECT_EQ(again.light, day.light);
    EXPECT_EQ(again.sky, day.sky);
    EXPECT_EQ(again.intensity, day.intensity);
}

// Runners walk the street: the navigation mesh is built from the active city's roads and sidewalks,
// one walk from each firing position of the city to the next, from where each opening stage's
// enemies run on appearing to the player's position, and from each runner's place to its stage's
// firing position and strike points.
TEST_F(GameScene, RunnersHaveAMeshAlongTheStreetBetweenTheFiringPositionsAndTheEnemies) {
    engine::NavMesh& nav = engine::NavMesh::Get();
    nav.EnsureBuilt();
    ASSERT_TRUE(nav.IsBuilt());
    const int secondCity = game::SaveManager::instance->SecondCityFirstStage();
    auto at = [&](int s) { return player->nextPosition->positions[size_t(s)]->transform.Position(); };
    std::vector<glm::vec3> corners;
    for (int s = 0; s + 1 < secondCity; ++s)
        EXPECT_TRUE(nav.FindPath(at(s), at(s + 1), corners).IsOk()) << "stage " << s << " to " << s + 1;
    for (int s = 0; s < 4; ++s)
        for (const CommonEnemy* enemy : Group(size_t(s)))
            EXPECT_TRUE(nav.FindPath(enemy->destPosition, at(s), corners).IsOk())
                << "stage " << s << " " << enemy->gameObject().name;
    // Every runner has a way from where it waits to its stage's firing position, and to each point
    // it strikes from beside the player standing there as the stage turns it, on the mesh of its
    // own city: the second city's is built once the game has switched its scenery and cover on.
    ASSERT_FALSE(player->meleeEnemyTargetPosition.empty());
    auto runnersReach = [&](int from, int to) {
        for (int s = from; s < to; ++s) {
            player->transform().SetPosition(at(s));
            player->transform().SetEulerAngles(player->camRotation->rotations[size_t(s)]);
            for (const game::MeleeEnemy* runner : Runners(size_t(s))) {
                EXPECT_TRUE(nav.FindPath(runner->transform().Position(), at(s), corners).IsOk())
                    << "stage " << s << " " << runner->gameObject().name;
                for (const auto& strike : player->meleeEnemyTargetPosition)
                    EXPECT_TRUE(strike && nav.FindPath(runner->transform().Position(), strike->transform.Position(), corners).IsOk())
                        << "stage " << s << " " << runner->gameObject().name << " to " << (strike ? strike->name : "(unset)");
            }
        }
    };
    runnersReach(0, secondCity);
    game::SaveManager::instance->stage = secondCity;
    game::SaveManager::instance->LoadAstarGraph();
    nav.EnsureBuilt();
    ASSERT_TRUE(nav.IsBuilt());
    runnersReach(secondCity, int(kStages));
}

// The area change into the second city shows its scenery under the fade and builds the runners'
// mesh for it there and then: not at the first runner's step, in view, a frame of Recast's work.
TEST_F(GameScene, TheAreaChangeBuildsTheNavigationMeshForTheCityItShows) {
    engine::NavMesh& nav = engine::NavMesh::Get();
    nav.EnsureBuilt();
    ASSERT_FALSE(nav.NeedsBuild());
    game::SaveManager& save = *game::SaveManager::instance;
    save.stage = save.SecondCityFirstStage();
    save.LoadAstarGraph();
    ASSERT_TRUE(GameObject::Find("/Maps/City2")->ActiveSelf());
    EXPECT_FALSE(nav.NeedsBuild());
    EXPECT_TRUE(nav.IsBuilt());
}

// content/README.md shows stage 4 as it is and says how to add a stage: copy the one before,
// rename its objects, add it to the parts. Done so in a copy of the content folder, the new stage is
// in every per-stage list, its objects beside the other stages'.
TEST(ContentGuide, ShowsStageFourAsItIsAndAStageAddedAsItSaysTakesItsPlaceInEveryPerStageList) {
    std::ifstream guideFile(kContent + "/README.md");
    std::stringstream guide;
    guide << guideFile.rdbuf();
    const std::string text = guide.str();
    const size_t from = text.find("```json\n"), to = text.find("```", from + 8);
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    const std::string example = text.substr(from + 8, to - from - 8);
    const engine::Result<engine::Value> shown = engine::ParseJson(example);
    ASSERT_TRUE(shown) << shown.Message();
    const engine::Result<engine::Value> stored = engine::ReadJsonFile(kContent + "/stages/stage04.json");
    ASSERT_TRUE(stored) << stored.Message();
    EXPECT_EQ(*shown, *stored) << "the guide's stage 4 is not stages/stage04.json";

    test::TempFolder dir("fl_content_guide");
    namespace fs = std::filesystem;
    for (const char* folder : {"scenes", "stages", "prefabs", "anim"})
        fs::copy(kContent + "/" + folder, dir.File(folder), fs::copy_options::recursive);
    std::string added;  // step 1: the objects renamed, "StageCam04" to "StageCam23" and so on
    for (size_t i = 0; i < example.size(); ++i) {
        if (example.compare(i, 3, "04\"") == 0) {
            added += "23";
            ++i;
        } else {
            added += example[i];
        }
    }
    test::TempFolder::WriteAll(dir.File("stages/stage23.json"), added);
    engine::Result<engine::Value> read = engine::ReadJsonFile(dir.File("scenes/game.json"));
    ASSERT_TRUE(read) << read.Message();
    engine::Value& scene = *read;
    for (auto& [key, value] : scene.AsObject())
        if (key == "parts") value.Push(engine::Value("stages/stage23.json"));
    test::TempFolder::WriteAll(dir.File("scenes/game.json"), engine::ToJsonText(scene));

    engine::Application::SetContentFolder(dir.Path());
    engine::Engine engine;
    const engine::Status loaded = engine::SceneLoader::LoadFile(engine.ActiveScene(), dir.File("scenes/game.json"));
    engine::Application::SetContentFolder(kContent);
    ASSERT_TRUE(loaded) << loaded.Message();
    const game::Player* player = GameObject::Find("/Player")->GetComponent<game::Player>();
    const game::CamRotation& cams = *player->camRotation;
    const size_t kNew = kStages;
    ASSERT_EQ(cams.cams.size(), kNew + 1);
    ASSERT_EQ(cams.zoomValue.size(), kNew + 1);
    ASSERT_EQ(cams.camMoveTime.size(), kNew + 1);
    ASSERT_EQ(cams.rotations.size(), kNew + 1);
    ASSERT_EQ(player->nextPosition->positions.size(), kNew + 1);
    ASSERT_EQ(player->enemyParent->enemies.size(), kNew + 1);
    ASSERT_EQ(player->hideObjects->hiddens.size(), kNew + 1);
    EXPECT_EQ(game::SaveManager::instance->StageCount(), int(kNew) + 1);
    EXPECT_EQ(game::SaveManager::instance->SecondCityFirstStage(), 9);
    EXPECT_EQ(cams.cams[kNew].Get(), GameObject::Find("/Cameras/StageCam23"));
    EXPECT_EQ(cams.zoomValue[kNew], 8);
    EXPECT_EQ(cams.camMoveTime[kNew], 3.0f);
    EXPECT_EQ(player->nextPosition->positions[kNew].Get(), GameObject::Find("/PlayerPositions/Position23"));
    EXPECT_EQ(&player->hideObjects->hiddens[kNew]->gameObject(), GameObject::Find("/Covers/Cover23"));
    GameObject* group = player->enemyParent->enemies[kNew].Get();
    ASSERT_EQ(group, GameObject::Find("/EnemyParent/Stage23"));
    // A copy of stage 4's group: the same enemies, in the same order.
    const GameObject* four = player->enemyParent->enemies[4].Get();
    ASSERT_TRUE(four);
    ASSERT_EQ(group->ChildCount(), four->ChildCount());
    for (int i = 0; i < group->ChildCount(); ++i) {
        EXPECT_EQ(group->GetChild(i)->name, four->GetChild(i)->name);
        EXPECT_EQ(bool(group->GetChild(i)->GetComponent<CommonEnemy>()), bool(four->GetChild(i)->GetComponent<CommonEnemy>()));
    }
    EXPECT_TRUE(group->GetChild(0)->GetComponent<CommonEnemy>());
    GameObject* cameras = GameObject::Find("/Cameras");
    EXPECT_EQ(cameras->GetChild(int(kNew) + 1)->name, "StageCam23") << "after the other stages' cameras";
    EXPECT_EQ(cameras->GetChild(int(kNew) + 2)->name, "AimCam");
}

TEST(GameRun, StartsFromTheTitleHeadlessWithoutAWarning) {
    // The script runs for 3 s and presses the title's start button at 0.5 s, which leaves 2.5 s in
    // which the started game must stay free of warnings. Renaming or moving that button means
    // changing the path here.
    test::ExpectWarningFreeRun({kGame}, 3, R"({"seconds": 3, "steps": [{"at": 0.5, "do": "press", "object": "/Intro/Start"}]})");
}

}  // namespace
