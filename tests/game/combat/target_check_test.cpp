/*
 * Checks that the crosshair image is red while the nearest thing on the camera's line of sight is
 * shootable, and white otherwise. Each test builds a Crosshair, which sets up the save manager,
 * the camera and the image in a fresh engine, and then places boxes ahead on the z axis. Asking
 * for the colour steps one frame, so the answer reflects whatever was placed, moved or switched
 * off before the call. Boxes have to be made after the Crosshair, because they live in the engine
 * it owns.
 */
#include "game/combat/TargetCheck.h"

#include "engine/camera/Camera.h"
#include "engine/core/Application.h"
#include "engine/core/Layers.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "game/GameLayers.h"
#include "game/progression/SaveManager.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::GameObject;

namespace {

const glm::vec4 kRed{1, 0, 0, 1};
const glm::vec4 kWhite{1, 1, 1, 1};

/// A flat box facing the camera, its face at `z` on the line of sight.
GameObject* Box(const std::string& tag, float z, int layer = 0) {
    GameObject* o = GameObject::Create(tag + "Box");
    o->tag = tag;
    o->layer = layer;
    // The collider is 0.2 deep, so its centre sits half of that behind the face: for z = 10 the
    // centre is at 10.1 and the face at 10.
    o->transform.SetPosition({0, 0, z + 0.1f});
    o->AddComponent<engine::BoxCollider>([](engine::BoxCollider& b) { b.size = {2, 2, 0.2f}; });
    return o;
}

struct Crosshair {
    explicit Crosshair(bool tutorialDone = true) {
        engine::Application::SetDataPath(dir.Path());
        GameObject::Create("SaveManager")->AddComponent<game::SaveManager>(
            [&](game::SaveManager& m) { m.completeTutorial = tutorialDone; });
        GameObject* cam = GameObject::Create("Main Camera");
        cam->tag = "MainCamera";
        cam->AddComponent<engine::Camera>();
        GameObject* crosshair = GameObject::Create("Crosshair");
        // Mid grey is neither of the two expected colours, so a test passes only once the image
        // has been written.
        image = crosshair->AddComponent<engine::Image>([](engine::Image& i) { i.color = {0.5f, 0.5f, 0.5f, 1}; });
        crosshair->AddComponent<game::TargetCheck>();
    }
    glm::vec4 Colour() {
        engine.Step(1.0f / 60);
        return image->color;
    }

    // Declared before the engine, so the folder is destroyed after it.
    test::TempFolder dir{"fl_crosshair"};
    engine::Engine engine;
    engine::Image* image = nullptr;
};

struct Scene {
    const char* name;
    // Functions rather than objects, since each row needs its boxes made inside its own engine.
    std::vector<GameObject* (*)()> boxes;
    glm::vec4 colour;
};

TEST(TargetCheck, RedOnlyWhileTheNearestThingOnTheLineOfSightIsShootable) {
    // The last two rows place the range limit between 990 and 1005. The Player layer is looked
    // through, while a box on the ignore-raycast layer still blocks the view and gives white.
    const Scene scenes[] = {
        {"nothing", {}, kWhite},
        {"enemy", {[] { return Box("Enemy", 10); }}, kRed},
        {"boss", {[] { return Box("Boss", 10); }}, kRed},
        {"melee enemy", {[] { return Box("MeleeEnemy", 10); }}, kRed},
        {"supply crate", {[] { return Box("Explodable", 10); }}, kRed},
        {"scenery", {[] { return Box("Untagged", 10); }}, kWhite},
        {"broken glass", {[] { return Box("Fragment", 10); }}, kWhite},
        {"enemy behind a wall", {[] { return Box("Enemy", 20); }, [] { return Box("Untagged", 10); }}, kWhite},
        {"enemy in front of a wall", {[] { return Box("Enemy", 10); }, [] { return Box("Untagged", 20); }}, kRed},
        {"enemy behind the player's body",
         {[] { return Box("Enemy", 20); }, [] { return Box("Untagged", 2, int(game::GameLayer::Player)); }}, kRed},
        {"enemy behind an ignore-raycast volume",
         {[] { return Box("Enemy", 20); }, [] { return Box("Untagged", 2, engine::Layers::kIgnoreRaycast); }}, kWhite},
        {"enemy within range", {[] { return Box("Enemy", 990); }}, kRed},
        {"enemy out of range", {[] { return Box("Enemy", 1005); }}, kWhite},
    };
    for (const Scene& s : scenes) {
        Crosshair c;
        for (auto make : s.boxes) make();
        EXPECT_EQ(c.Colour(), s.colour) << s.name;
    }
}

TEST(TargetCheck, FollowsTheAimBackAndForth) {
    Crosshair c(false);  // the tutorial still to do: no tutorial in the scene, nothing else changes
    GameObject* enemy = Box("Enemy", 10);
    EXPECT_EQ(c.Colour(), kRed);
    // The box is 2 wide, so at x = 5 it spans 4 to 6 and leaves the line of sight at x = 0.
    enemy->transform.SetPosition({5, 0, 10});
    EXPECT_EQ(c.Colour(), kWhite);
    enemy->transform.SetPosition({0, 0, 10});
    EXPECT_EQ(c.Colour(), kRed);
    enemy->SetActive(false);
    EXPECT_EQ(c.Colour(), kWhite);
}

}  // namespace
