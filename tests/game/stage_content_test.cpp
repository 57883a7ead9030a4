// Authoring checks over every stage of the game scene, as the game puts the player there: each stage
// file builds its four objects into the scene; every shooting enemy and boss can be shot from the
// aim camera at its firing position; the stage's cover stops a shot from every enemy's spot at the
// player crouched behind it; no enemy spot, firing position or crate stands inside scenery or cover.
// (Every runner's way to the player along the navigation mesh is checked with the game scene.)
//
// A check a stage is known to fail is listed below with the stage: the test reports it without
// failing, and fails once the stage passes, so the entry is cleared with the fix.

#include "engine/camera/ThirdPersonFollow.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/JsonFile.h"
#include "engine/scene/SceneLoader.h"
#include "game/GameLayers.h"
#include "game/enemies/Boss.h"
#include "game/enemies/CommonEnemy.h"
#include "game/enemies/DamageCheck.h"
#include "game/enemies/BossDamageCheck.h"
#include "game/enemies/EnemyParent.h"
#include "game/enemies/HideObjects.h"
#include "game/enemies/HiddenOBJ.h"
#include "game/player/CamRotation.h"
#include "game/player/Player.h"
#include "game/player/PlayerPosition.h"
#include "game/progression/SaveManager.h"

#include "tests/support/SourceContent.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <cmath>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using engine::GameObject;
using engine::Layers;

const std::string kContent = std::string(FL_SOURCE_DIR) + "/content";
const std::string kGame = kContent + "/scenes/game.json";

/// Checks a stage is known to fail, until its author mends it: {check, stage}.
const std::set<std::pair<std::string, int>> kKnownFailures = {};

/// The stage files in play order.
std::vector<std::string> Parts() { return test::GameSceneStageFiles(); }

/// How high over its feet a standing enemy fires from, and how high the crouched player's chest is.
constexpr float kMuzzleHeight = 1.4f, kCrouchedChest = 0.7f;

class StageContent : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Application::SetContentFolder(kContent);
        const engine::Status loaded = engine::SceneLoader::LoadFile(engine.ActiveScene(), kGame);
        ASSERT_TRUE(loaded) << loaded.Message();
        GameObject* o = GameObject::Find("/Player");
        ASSERT_TRUE(o);
        player = o->GetComponent<game::Player>();
        save = game::SaveManager::instance.Get();
        ASSERT_TRUE(player && save && player->enemyParent && player->camRotation && player->AimTransposer());
        save->completeTutorial = true;
        o->SetActive(true);  // as the title's start does: the player takes its place in the scene
        engine.Step(kFrame);
    }

    /// The world as the game sets it up on arriving at `stage`: its map, city, cover, player and
    /// camera, its group out with every shooting enemy at its spot, facing the player.
    void Arrive(int stage) {
        for (int s = 0; s < save->StageCount(); ++s)
            if (GameObject* g = player->enemyParent->Group(s)) g->SetActive(false);
        save->stage = stage;
        save->LoadAstarGraph();
        const bool second = stage >= save->SecondCityFirstStage();
        engine::SetActive(save->meshCombine1, !second);
        engine::SetActive(save->meshCombine2, second);
        player->StartNewStage();
        engine.Step(kFrame);
        for (GameObject* enemy : Enemies(stage)) {
            enemy->transform.SetPosition(Spot(*enemy));
            enemy->transform.LookAt(player->transform().Position());
        }
        engine::Physics::SyncTransforms();
    }

    /// The shooting enemies and bosses of a stage's group.
    std::vector<GameObject*> Enemies(int stage) const {
        std::vector<GameObject*> out;
        GameObject* group = player->enemyParent->Group(stage);
        for (int i = 0; group && i < group->ChildCount(); ++i) {
            GameObject* o = group->GetChild(i);
            if (o->GetComponent<game::CommonEnemy>() || o->GetComponent<game::Boss>()) out.push_back(o);
        }
        return out;
    }

    /// Where an enemy fights from: a shooting enemy's spot, a boss's firing spot.
    static glm::vec3 Spot(const GameObject& enemy) {
        if (const auto* e = enemy.GetComponent<game::CommonEnemy>()) return e->destPosition;
        const auto* boss = enemy.GetComponent<game::Boss>();
        if (boss->behaviorType == game::Boss::BehaviorType::MoveAndHide && !boss->moveHidePosition.empty())
            return boss->moveHidePosition[0];
        if (boss->moveAtStart && !boss->nextPositions.empty() && boss->nextPositions[0])
            return boss->nextPositions[0]->transform.Position();
        return enemy.transform.Position();
    }

    /// The aim camera's place with the aim turned onto `target`, as the player's drag turns the
    /// stage camera and the aim camera follows it.
    glm::vec3 AimFrom(int stage, const glm::vec3& target) {
        GameObject* cam = player->camRotation->cams[size_t(stage)].Get();
        const engine::ThirdPersonFollow& rig = *player->AimTransposer();
        glm::vec3 from = cam->transform.Position();
        for (int i = 0; i < 8; ++i) {
            const glm::vec3 d = glm::normalize(target - from);
            cam->transform.SetEulerAngles({-glm::degrees(std::asin(d.y)), glm::degrees(std::atan2(d.x, d.z)), 0});
            from = rig.Place(cam->transform.Position(), cam->transform.Rotation()).position;
        }
        return from;
    }

    /// Reports a stage's failures of a check, or the pass of a check it is known to fail.
    static void Judge(const std::string& check, int stage, const std::vector<std::string>& failures) {
        const bool known = kKnownFailures.count({check, stage}) != 0;
        std::ostringstream text;
        for (const std::string& f : failures) text << "\n  " << f;
        if (known && failures.empty())
            ADD_FAILURE() << "stage " << stage << " now passes \"" << check << "\": take it off the known failures";
        else if (known)
            std::cout << "[ known    ] stage " << stage << " fails \"" << check << "\":" << text.str() << "\n";
        else if (!failures.empty())
            ADD_FAILURE() << "stage " << stage << " fails \"" << check << "\":" << text.str();
    }

    static constexpr float kFrame = 1.0f / 60;
    engine::Engine engine;
    game::Player* player = nullptr;
    game::SaveManager* save = nullptr;
};

TEST_F(StageContent, EveryStageFileBuildsItsCameraPositionCoverAndGroupIntoTheGameScene) {
    const std::vector<std::string> parts = Parts();
    ASSERT_EQ(int(parts.size()), save->StageCount());
    const std::pair<const char*, const char*> places[] = {
        {"camera", "/Cameras/"}, {"position", "/PlayerPositions/"}, {"cover", "/Covers/"}, {"enemies", "/EnemyParent/"}};
    for (size_t s = 0; s < parts.size(); ++s) {
        SCOPED_TRACE(parts[s]);
        const engine::Result<engine::Value> file = engine::ReadJsonFile(kContent + "/" + parts[s]);
        ASSERT_TRUE(file) << file.Message();
        const engine::Value* objects = file->Find("objects");
        ASSERT_TRUE(objects && objects->IsObject());
        for (const auto& [key, where] : places) {
            const engine::Value* o = objects->Find(key);
            ASSERT_TRUE(o && o->Find("name")) << key;
            EXPECT_TRUE(GameObject::Find(where + o->Find("name")->AsString())) << key;
        }
        EXPECT_EQ(player->enemyParent->Group(int(s)), GameObject::Find("/EnemyParent/" + objects->Find("enemies")->Find("name")->AsString()));
    }
}

// The player's shot is the aim camera's centre ray past the player's own volumes: from where the aim
// camera stands turned onto it, the first thing met on the way to an enemy's head or body zone is
// that enemy.
TEST_F(StageContent, EveryShootingEnemyAndBossCanBeShotFromItsStagesFiringPosition) {
    const uint32_t shot = ~Layers::Mask(int(game::GameLayer::Player));
    for (int s = 0; s < save->StageCount(); ++s) {
        Arrive(s);
        std::vector<std::string> failures;
        for (GameObject* enemy : Enemies(s)) {
            std::vector<GameObject*> zones;
            std::vector<game::DamageCheck*> checks;
            std::vector<game::BossDamageCheck*> bossChecks;
            enemy->GetComponentsInChildren(checks);
            enemy->GetComponentsInChildren(bossChecks);
            for (auto* c : checks) zones.push_back(&c->gameObject());
            for (auto* c : bossChecks) zones.push_back(&c->gameObject());
            std::string met = "no zone";
            bool reached = false;
            for (GameObject* zone : zones) {
                const engine::Collider* volume = zone->GetComponent<engine::Collider>();
                const glm::vec3 target = volume ? zone->transform.TransformPoint(volume->center) : zone->transform.Position();
                const glm::vec3 from = AimFrom(s, target);
                engine::RaycastHit hit;
                if (!engine::Physics::Raycast(from, glm::normalize(target - from), hit, glm::distance(from, target) + 1, shot)) {
                    met = "nothing on the way to " + zone->name;
                    continue;
                }
                if (hit.transform()->IsChildOf(enemy->transform)) {
                    reached = true;
                    break;
                }
                met = hit.gameObject()->Path() + " before " + zone->name;
            }
            if (!reached) failures.push_back(enemy->name + ": " + met);
        }
        Judge("reachable", s, failures);
    }
}

// An enemy bullet stops at the first cover it meets: from each enemy's muzzle at its spot, the way
// to the chest of the player kneeling at the firing position crosses the stage's cover.
TEST_F(StageContent, EveryStagesCoverStopsAShotFromEachEnemysSpotAtThePlayerCrouchedBehindIt) {
    const uint32_t cover = Layers::Mask(int(game::GameLayer::HiddenObj));
    for (int s = 0; s < save->StageCount(); ++s) {
        Arrive(s);
        const GameObject* own = player->CoverObject(size_t(s));
        ASSERT_TRUE(own) << "stage " << s;
        const glm::vec3 chest = player->transform().Position() + glm::vec3(0, kCrouchedChest, 0);
        std::vector<std::string> failures;
        for (GameObject* enemy : Enemies(s)) {
            const glm::vec3 muzzle = Spot(*enemy) + glm::vec3(0, kMuzzleHeight, 0);
            engine::RaycastHit hit;
            const bool stopped =
                engine::Physics::Raycast(muzzle, glm::normalize(chest - muzzle), hit, glm::distance(muzzle, chest), cover,
                                         engine::QueryTriggerInteraction::Ignore) &&
                hit.transform()->IsChildOf(own->transform);
            if (!stopped) failures.push_back(enemy->name + (hit.collider ? " (met " + hit.gameObject()->Path() + ")" : ""));
        }
        Judge("cover", s, failures);
    }
}

// Scenery and cover are solid: an enemy's spot, the player's firing position and a crate stand clear
// of them (a crate may stand on the street, not inside a car or a wall).
TEST_F(StageContent, NoEnemySpotFiringPositionOrCrateStandsInsideSceneryOrCover) {
    const uint32_t solid = ~(Layers::Mask(int(game::GameLayer::Player)) | Layers::Mask(int(game::GameLayer::Enemy)) |
                             Layers::Mask(int(game::GameLayer::HitZone)) | Layers::Mask(int(game::GameLayer::Pickup)) |
                             Layers::Mask(int(game::GameLayer::Fragment)));
    std::vector<engine::Collider*> inside;
    auto overlaps = [&](const glm::vec3& at, float radius, const GameObject* self, std::string& what) {
        engine::Physics::OverlapSphere(at, radius, inside, solid, engine::QueryTriggerInteraction::Ignore);
        for (engine::Collider* c : inside) {
            if (self && c->transform().IsChildOf(self->transform)) continue;
            what = c->gameObject().Path();
            return true;
        }
        return false;
    };
    std::set<const GameObject*> cratesSeen;
    for (int s = 0; s < save->StageCount(); ++s) {
        Arrive(s);
        std::vector<std::string> failures;
        std::string what;
        if (overlaps(player->transform().Position() + glm::vec3(0, 0.9f, 0), 0.3f, nullptr, what))
            failures.push_back("the firing position is inside " + what);
        for (GameObject* enemy : Enemies(s))
            if (overlaps(Spot(*enemy) + glm::vec3(0, 0.9f, 0), 0.25f, enemy, what))
                failures.push_back(enemy->name + " stands inside " + what);
        // The crates of the city shown, each once: none inside another solid.
        const int city = s >= save->SecondCityFirstStage() ? 1 : 0;
        if (GameObject* crates = save->explodables[size_t(city)].Get())
            for (int i = 0; i < crates->ChildCount(); ++i) {
                GameObject* crate = crates->GetChild(i);
                if (!cratesSeen.insert(crate).second) continue;
                const engine::Collider* volume = crate->GetComponent<engine::Collider>();
                const glm::vec3 centre = volume ? crate->transform.TransformPoint(volume->center) : crate->transform.Position();
                if (overlaps(centre, 0.1f, crate, what)) failures.push_back(crate->name + " is inside " + what);
            }
        Judge("overlap", s, failures);
    }
}

}  // namespace
