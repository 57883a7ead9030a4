// The aim mark and the shot against a shooting enemy as the game scene has it (its figure, its
// animation and its hit zones), in the poses it takes in a fight and seen from all round: every
// ray that meets the visible body hurts the enemy, and the mark is red exactly when a shot along
// that ray hurts it.

#include "engine/anim/Animator.h"
#include "engine/camera/Camera.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/json/JsonValue.h"
#include "engine/scene/SceneCompose.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Image.h"
#include "game/GameLayers.h"
#include "game/art/CharacterModel.h"
#include "game/combat/TargetCheck.h"
#include "game/enemies/CharacterAni.h"
#include "game/enemies/CommonEnemy.h"
#include "game/player/Player.h"
#include "game/progression/SaveManager.h"
#include "tests/support/SourceContent.h"
#include "tests/support/TempFolder.h"

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using engine::GameObject;
using engine::Handle;
using Ani = game::CharacterAni;

constexpr float kFrame = 1.0f / 64;

/// Where the ray from `origin` along the unit `dir` first meets the triangle, if it does.
std::optional<float> RayTriangle(glm::vec3 origin, glm::vec3 dir, glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    const glm::vec3 e1 = b - a, e2 = c - a, p = glm::cross(dir, e2);
    const float det = glm::dot(e1, p);
    if (std::abs(det) < 1e-9f) return std::nullopt;
    const glm::vec3 t = origin - a;
    const float u = glm::dot(t, p) / det;
    const glm::vec3 q = glm::cross(t, e1);
    const float v = glm::dot(dir, q) / det;
    const float s = glm::dot(e2, q) / det;
    if (u < 0 || v < 0 || u + v > 1 || s <= 0) return std::nullopt;
    return s;
}

/// One shooting enemy of the game scene's first stage, loaded from the scene file on its own (its
/// own references are paths inside it), posed and frozen; the player with its main camera (no
/// blender: the test places the camera), the crosshair, and the rounds to fire.
struct Sight {
    Sight() {
        engine::Application::SetDataPath(dir.Path());
        GameObject::Create("SaveManager")->AddComponent<game::SaveManager>([](game::SaveManager& m) {
            m.bullets = {1'000'000, 0, 0, 0, 0};
            m.completeTutorial = true;
        });
        GameObject* cam = GameObject::Create("Main Camera");
        cam->tag = "MainCamera";
        camera = cam->AddComponent<engine::Camera>([](engine::Camera& c) { c.fieldOfView = 50; });
        GameObject* p = GameObject::Create("Player");
        p->layer = int(game::GameLayer::Player);
        player = p->AddComponent<game::Player>([&](game::Player& pl) { pl.mainCam = Handle(camera); });
        mark = GameObject::Create("Crosshair")->AddComponent<engine::Image>([](engine::Image& i) { i.raycastTarget = false; });
        mark->gameObject().AddComponent<game::TargetCheck>();
        LoadEnemy();
        engine.Step(kFrame);
    }

    void LoadEnemy() {
        const engine::Result<engine::Value> read = engine::ReadSceneDocument(test::kContentFolder + "/scenes/game.json");
        ASSERT_TRUE(read) << read.Message();
        const engine::Value& scene = *read;
        const engine::Value* found = nullptr;
        for (const engine::Value& o : scene.Find("objects")->AsArray())
            if (o.Find("name")->AsString() == "EnemyParent")
                for (const engine::Value& group : o.Find("children")->AsArray())
                    if (group.Find("name")->AsString() == "Stage00") found = &group.Find("children")->AsArray()[0];
        ASSERT_TRUE(found);
        // The enemy stands where the test wants it, and its own fight stays out of the way.
        engine::Value enemyObject = *found;
        enemyObject.Set("position", engine::Value(engine::Value::Array{0.0, 0.0, 0.0}));
        enemyObject.Set("rotation", engine::Value(engine::Value::Array{0.0, 0.0, 0.0}));
        for (auto& [key, value] : enemyObject.AsObject())
            if (key == "components")
                for (engine::Value& c : value.AsArray())
                    if (c.Find("type")->AsString() == "CommonEnemy") c.Set("enabled", engine::Value(false));
        engine::Value group = engine::Value::MakeObject();
        group.Set("name", engine::Value("Stage00"));
        group.Set("children", engine::Value(engine::Value::Array{enemyObject}));
        engine::Value parent = engine::Value::MakeObject();
        parent.Set("name", engine::Value("EnemyParent"));
        parent.Set("children", engine::Value(engine::Value::Array{group}));
        engine::Value document = engine::Value::MakeObject();
        document.Set("objects", engine::Value(engine::Value::Array{parent}));
        const engine::Status loaded = engine::SceneLoader::LoadDocument(engine.ActiveScene(), document, "enemy");
        ASSERT_TRUE(loaded) << loaded.Message();
        figure = GameObject::Find("/EnemyParent/Stage00/Enemy0");
        ASSERT_TRUE(figure);
        enemy = figure->GetComponent<game::CommonEnemy>();
        ani = figure->GetComponent<Ani>();
        animator = figure->GetComponent<engine::Animator>();
        model = figure->GetComponent<game::CharacterModel>();
        ASSERT_TRUE(enemy && ani && animator && model);
        enemy->startAttack = true;  // a hit does not turn it to the player
    }

    /// Plays the pose for a while with the clock running, then holds the figure in it (a head shot
    /// starts the animator's death over; the figure does not follow it).
    void Pose(const std::function<void(Ani&)>& start, float seconds) {
        model->SetEnabled(true);
        animator->SetEnabled(true);
        ani->AniInit();
        start(*ani);
        for (int i = 0; i < int(std::lround(seconds / kFrame)); ++i) engine.Step(kFrame);
        animator->SetEnabled(false);
        model->SetEnabled(false);
        engine.Step(kFrame);
    }

    /// The nearest point where the ray meets the visible body (the held weapon left out).
    bool Visible(glm::vec3 origin, glm::vec3 dir) const {
        std::vector<engine::MeshFilter*> filters;
        figure->GetComponentsInChildren(filters, false);
        for (const engine::MeshFilter* f : filters) {
            if (f->gameObject().name == "Weapon" || !f->GetMesh()) continue;
            const engine::Mesh& mesh = *f->GetMesh();
            const glm::mat4 m = f->transform().LocalToWorldMatrix();
            auto at = [&](size_t i) { return glm::vec3(m * glm::vec4(mesh.vertices[size_t(mesh.triangles[i])], 1)); };
            for (size_t i = 0; i + 2 < mesh.triangles.size(); i += 3)
                if (RayTriangle(origin, dir, at(i), at(i + 1), at(i + 2))) return true;
        }
        return false;
    }

    /// The crosshair after a frame with the view along the ray, then a shot along it: whether it
    /// hurt the enemy. The enemy is made whole again afterwards.
    struct Look {
        bool red, hurt;
    };
    Look LookAlong(glm::vec3 eye, glm::vec3 at) {
        camera->transform().SetPosition(eye);
        camera->transform().LookAt(at);
        engine.Step(kFrame);
        const bool red = mark->color == glm::vec4(1, 0, 0, 1);
        enemy->hp = kWhole;
        player->Shoot();
        const bool hurt = enemy->hp < kWhole || !enemy->isAlive;
        enemy->isAlive = true;
        for (const auto& c : enemy->colliders)
            if (c) c->SetEnabled(true);
        return {red, hurt};
    }

    static constexpr float kWhole = 1e9f;
    test::TempFolder dir{"fl_aim_enemy"};
    test::SourceContent content;
    engine::Engine engine;
    engine::Camera* camera = nullptr;
    game::Player* player = nullptr;
    engine::Image* mark = nullptr;
    GameObject* figure = nullptr;
    game::CommonEnemy* enemy = nullptr;
    Ani* ani = nullptr;
    engine::Animator* animator = nullptr;
    game::CharacterModel* model = nullptr;
};

}  // namespace

TEST(AimAtEnemy, EveryVisiblePartOfTheBodyHurtsAndTheMarkIsRedExactlyWhereAShotHurts) {
    const struct {
        const char* name;
        std::function<void(Ani&)> start;
        float seconds;
    } poses[] = {
        {"as reset", [](Ani& a) { a.AniInit(); }, 0.5f},
        {"running", [](Ani& a) { a.Run(); }, 0.7f},
        {"aiming", [](Ani& a) { a.ShootIdle(Ani::WeaponType::HandGun); }, 0.6f},
        {"firing", [](Ani& a) { a.ShootWeapon(Ani::WeaponType::HandGun); }, 0.3f},
        {"hit",
         [](Ani& a) {
             a.ShootIdle(Ani::WeaponType::HandGun);
             a.Damage();
         },
         0.15f},
    };
    const float views[] = {0, 70, 110, 180, 250};  // degrees round the enemy from its front
    constexpr float kDistance = 8, kEyeHeight = 1.6f, kStep = 0.05f;
    Sight s;
    for (int layer = 0; layer < engine::Layers::kCount; ++layer)
        EXPECT_TRUE(engine::Physics::GetIgnoreLayerCollision(int(game::GameLayer::HitZone), layer))
            << "the zones touch nothing on layer " << layer << ": rays alone meet them";
    for (const auto& pose : poses) {
        s.Pose(pose.start, pose.seconds);
        for (const float view : views) {
            SCOPED_TRACE(std::string(pose.name) + ", seen from " + std::to_string(int(view)) + " degrees");
            const float a = glm::radians(view);
            const glm::vec3 toEye(std::sin(a), 0, std::cos(a));
            const glm::vec3 across = glm::cross(glm::vec3(0, 1, 0), toEye);
            const glm::vec3 eye = toEye * kDistance + glm::vec3(0, kEyeHeight, 0);
            int visible = 0, uncovered = 0, wrongMark = 0;
            glm::vec2 firstUncovered(0), firstWrongMark(0);  // across and up, metres
            for (float y = 0.02f; y < 2.0f; y += kStep)
                for (float x = -0.8f; x <= 0.8f; x += kStep) {
                    const glm::vec3 at = across * x + glm::vec3(0, y, 0);
                    const bool seen = s.Visible(eye, glm::normalize(at - eye));
                    const Sight::Look look = s.LookAlong(eye, at);
                    visible += seen;
                    if (seen && !look.hurt && uncovered++ == 0) firstUncovered = {x, y};
                    if (look.red != look.hurt && wrongMark++ == 0) firstWrongMark = {x, y};
                }
            EXPECT_GT(visible, 100) << "the figure is in sight";
            EXPECT_EQ(uncovered, 0) << "rays on the body that hurt nothing, the first " << firstUncovered.x << " across and "
                                    << firstUncovered.y << " up";
            EXPECT_EQ(wrongMark, 0) << "rays where the mark disagrees with the shot, the first " << firstWrongMark.x
                                    << " across and " << firstWrongMark.y << " up";
        }
    }
}
