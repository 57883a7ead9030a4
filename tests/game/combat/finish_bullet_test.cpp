/*
 * Runs the finishing bullet in a small hand-built scene, with the game clock stopped and frames
 * stepped by hand. Flight nests the camera under a turning object under the bullet, so the view
 * follows both the bullet's movement and the camera side's turn. A test builds a Flight, launches
 * it, runs some frames and compares positions and rotations with worked-out values. The later
 * tests add solid scenery near the camera, or a HUD whose canvas must go off and come back.
 */
#include "game/combat/FinishBullet.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Canvas.h"
#include "game/player/Player.h"
#include "game/ui/UIManager.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <cmath>

using engine::GameObject;
using engine::Handle;
using engine::Transform;

namespace {

// A power of two is exact in a float, so 64 frames add up to one second without rounding drift.
constexpr float kFrame = 1.0f / 64;
/// Where the game scene puts the close-up camera on its rig.
const glm::vec3 kCloseUpOffset{-0.25f, 0.1f, 0.75f};

/// Angle between two rotations in degrees.
float DegreesApart(const glm::quat& a, const glm::quat& b) {
    // The dot product of unit quaternions is the cosine of half the angle: 90 degrees apart gives
    // about 0.707, whose arc cosine of 45 is doubled. The absolute value treats q and -q as the
    // same rotation, and the cap at 1 keeps rounding from making acos return NaN.
    return glm::degrees(2 * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
}

/// The finishing bullet at the top of the hierarchy, inactive as the scene keeps it, with its model,
/// its camera-side object and its close-up camera; the game clock frozen as by the last-bullet sequence.
struct Flight {
    Flight() {
        object = GameObject::Create("FinishBullet");
        // Switched off before the component is added, so that activation effects wait until a test
        // switches the object on.
        object->SetActive(false);
        object->transform.SetPosition(muzzle);
        model = GameObject::Create("Model", object);
        model->SetActive(false);
        cam = GameObject::Create("CamTransform", object);
        GameObject* closeUp = GameObject::Create("CloseUp", cam);
        closeUp->transform.SetLocalPosition(kCloseUpOffset);
        camera = closeUp->AddComponent<engine::VirtualCamera>();
        shot = object->AddComponent<game::FinishBullet>([&](game::FinishBullet& f) {
            f.bullet = Handle(model);
            f.camTransform = Handle(cam);
            f.vcam = Handle(camera);
        });
        engine::Time::SetTimeScale(0);
    }
    void Launch() {
        object->SetActive(true);
        // Move takes no argument, so the target has to be in place before the call.
        shot->targetPos = target;
        shot->Move();
    }
    void Run(float seconds) {
        for (int i = 0; i < int(std::lround(seconds / kFrame)); ++i) engine.Step(kFrame);
    }
    glm::vec3 Position() const { return object->transform.Position(); }

    engine::Engine engine;
    const glm::vec3 muzzle{2, 1, 0};
    const glm::vec3 target{12, 1.5f, 10};  // 45 degrees to the right of +Z, a little up
    GameObject* object = nullptr;
    GameObject* model = nullptr;
    GameObject* cam = nullptr;
    engine::VirtualCamera* camera = nullptr;
    game::FinishBullet* shot = nullptr;
};

TEST(FinishBullet, ActivationZoomsInShowsTheModelAndSetsTheCameraAtOnce) {
    Flight f;
    f.camera->lens.fieldOfView = 40;
    f.object->SetActive(true);
    // Checked before any step: the zoom and the model must change within the SetActive call
    // itself.
    EXPECT_EQ(f.camera->lens.fieldOfView, 14);
    EXPECT_TRUE(f.model->ActiveSelf());
    f.engine.Step(kFrame);
    EXPECT_LT(DegreesApart(f.cam->transform.LocalRotation(), Transform::FromEuler({-85, 100, 80})), 0.01f)
        << "a zero-length tween on real time lands in the first frame, clock frozen or not";
}

TEST(FinishBullet, FliesOnRealTimeWhileTheClockStandsStillAcceleratingIntoTheTarget) {
    Flight f;
    f.Launch();
    // The way to the target is (10, 0.5, 10), and equal x and z give a yaw of 45 degrees. The
    // slight climb does not alter the expected pitch of -90.
    EXPECT_LT(DegreesApart(f.object->transform.Rotation(), Transform::FromEuler({-90, 45, 0})), 0.01f)
        << "turned to the heading of the target";

    f.Run(2);
    const float covered = glm::length(f.Position() - f.muzzle) / glm::length(f.target - f.muzzle);
    EXPECT_NEAR(covered, 8.0f / 27, 0.005f) << "(2/3)^3 of the way after two seconds";
    // The cross product's length is the distance off the line times the path length of about
    // 14.15, so this allows a stray of roughly 0.00007 units.
    EXPECT_NEAR(glm::length(glm::cross(f.Position() - f.muzzle, f.target - f.muzzle)), 0, 1e-3) << "on the straight line";
    // The camera side turns from -85 to -75 degrees, so after two of the three seconds it should
    // have covered about 2.96 of those 10 degrees.
    const float camTurned = DegreesApart(f.cam->transform.LocalRotation(), Transform::FromEuler({-85, 100, 80}));
    EXPECT_NEAR(camTurned, 10 * 8.0f / 27, 0.1f) << "the camera side turns with the same ease";

    f.Run(1);
    EXPECT_LT(glm::length(f.Position() - f.target), 1e-4f);
    EXPECT_LT(DegreesApart(f.cam->transform.LocalRotation(), Transform::FromEuler({-75, 100, 80})), 0.01f);
    EXPECT_EQ(engine::Time::GameTime(), 0) << "the flight never moved the game clock";
}

TEST(FinishBullet, TheCloseUpStaysOnTheBulletsSideOfSolidScenery) {
    // A solid block round the place the rig puts the camera at the start (the player's car, say),
    // clear of the line of fire; a trigger volume (an enemy's hit zone) is no scenery.
    Flight f;
    // This first launch only finds out where the rig puts the camera while nothing is in the way;
    // the block is then placed on that spot.
    f.Launch();
    f.engine.Step(kFrame);
    const glm::vec3 wanted = f.camera->transform().Position();
    ASSERT_GT(glm::distance(wanted, f.muzzle), 0.5f);
    GameObject* block = GameObject::Create("Car");
    block->transform.SetPosition(wanted);
    block->AddComponent<engine::BoxCollider>()->size = glm::vec3(0.6f);
    GameObject* zone = GameObject::Create("Zone");
    zone->transform.SetPosition(f.muzzle + 0.5f * (wanted - f.muzzle));
    zone->AddComponent<engine::BoxCollider>([](engine::BoxCollider& b) {
        b.isTrigger = true;
        b.size = glm::vec3(0.1f);
    });
    ASSERT_FALSE(engine::Physics::Raycast(f.muzzle, f.target - f.muzzle, glm::distance(f.target, f.muzzle), ~0u,
                                          engine::QueryTriggerInteraction::Ignore))
        << "the line of fire is clear";
    // Switching off and returning to the muzzle lets the second launch start afresh, now with the
    // obstacles in place.
    f.object->SetActive(false);
    f.object->transform.SetPosition(f.muzzle);
    f.engine.Step(kFrame);

    f.Launch();
    float nearest = 1e9f;
    // 192 frames cover the whole three-second flight.
    for (int frame = 0; frame < 64 * 3; ++frame) {
        f.engine.Step(kFrame);
        const glm::vec3 bullet = f.Position(), view = f.camera->transform().Position();
        SCOPED_TRACE(frame);
        // The ray runs 0.05 past the camera, so a camera resting right against a surface fails
        // too.
        EXPECT_FALSE(engine::Physics::Raycast(bullet, view - bullet, glm::distance(view, bullet) + 0.05f, ~0u,
                                              engine::QueryTriggerInteraction::Ignore))
            << "nothing solid between the bullet and the camera, nor just behind the camera";
        nearest = std::min(nearest, glm::distance(view, bullet));

    }
    EXPECT_GT(nearest, 0.05f) << "never inside the bullet";
    // By now the bullet is at the target, far from the block, so the camera must have returned to
    // its plain rig offset rather than stay pulled in.
    const glm::vec3 last = f.camera->transform().Position();
    EXPECT_LT(glm::distance(last, f.cam->transform.TransformPoint(kCloseUpOffset)), 1e-4f)
        << "back where the rig puts it once the way is clear";
}

TEST(FinishBullet, TheHudIsOffWhileTheCloseUpRunsUntilTheResultScreenOrTheEnd) {
    for (const bool result : {false, true}) {
        SCOPED_TRACE(result ? "the result screen opens" : "the close-up ends");
        // A new Flight for either ending keeps the first case's objects and canvas state out of
        // the second.
        Flight f;
        GameObject* hud = GameObject::Create("HUD");
        auto* canvas = hud->AddComponent<engine::Canvas>();
        hud->AddComponent<game::UIManager>();
        GameObject* resultScreen = GameObject::Create("Result", hud);
        resultScreen->SetActive(false);
        GameObject::Create("Player")->AddComponent<game::Player>([&](game::Player& p) { p.resultObj = Handle(resultScreen); });
        f.engine.Step(kFrame);

        f.Launch();
        EXPECT_FALSE(canvas->Enabled()) << "off with the close-up";
        f.Run(2);
        EXPECT_FALSE(canvas->Enabled());
        if (result) {
            resultScreen->SetActive(true);
            // The result screen brings the canvas back after a frame, whereas switching the bullet
            // off below must do so at once, without a step.
            f.engine.Step(kFrame);
            EXPECT_TRUE(canvas->Enabled()) << "the result screen is on the HUD";
        } else {
            f.object->SetActive(false);
            EXPECT_TRUE(canvas->Enabled());
        }
        EXPECT_TRUE(hud->ActiveSelf()) << "the HUD's own switch is left alone";
    }
}

}  // namespace
