/*
 * Runs a whole Engine in fixed steps and checks what the rendering camera shows. Virtual cameras
 * only describe a view; CameraBrain picks the live one, blends or cuts to it, and writes position,
 * rotation and field of view to the Camera beside it, which is where the tests read them. Impulses
 * are added to that view while they last. Results depend on the step length: the usual step is 0.1
 * s against a blend of 1 s. The final test builds the same kind of setup from scene text.
 */
#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraSystem.h"
#include "engine/camera/ImpulseSource.h"
#include "engine/camera/ThirdPersonFollow.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

using engine::CameraBrain;
using engine::Engine;
using engine::GameObject;
using engine::Time;
using engine::VirtualCamera;

namespace {

// The engine is a member, so it exists before SetUp creates objects, and every test gets a new
// one. The raw pointers refer to components of scene objects and are not deleted here.
class Rig : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* main = GameObject::Create("Main Camera");
        camera = main->AddComponent<engine::Camera>();
        brain = main->AddComponent<CameraBrain>();
        brain->defaultBlend.time = 1;
    }
    // Cameras made with the default priority tie, and the one made last wins, so calling this
    // during a test starts a switch on the next step.
    VirtualCamera* MakeVirtual(const char* name, glm::vec3 at, int priority = 10, float fov = 60) {
        GameObject* o = GameObject::Create(name);
        o->transform.SetPosition(at);
        auto* v = o->AddComponent<VirtualCamera>();
        v->priority = priority;
        v->lens.fieldOfView = fov;
        return v;
    }
    glm::vec3 View() const { return camera->transform().Position(); }
    void Frames(int n, float seconds = 0.1f) {
        for (int i = 0; i < n; ++i) engine.Step(seconds);
    }
    Engine engine;
    engine::Camera* camera = nullptr;
    CameraBrain* brain = nullptr;
};

TEST_F(Rig, TheFirstLiveCameraIsTakenAtOnceAndABlendTimeOfZeroCutsToTheNext) {
    MakeVirtual("A", {0, 0, 0}, 10, 40);
    Frames(1);
    EXPECT_EQ(View(), glm::vec3(0, 0, 0)) << "nothing to blend from";
    EXPECT_FLOAT_EQ(camera->fieldOfView, 40);

    brain->defaultBlend.time = 0;
    VirtualCamera* b = MakeVirtual("B", {10, 0, 0}, 10, 14);
    Frames(1);
    EXPECT_EQ(brain->ActiveVirtualCamera(), b);
    // Compared exactly: a cut has to copy the new view, not reach it by interpolation.
    EXPECT_EQ(View(), glm::vec3(10, 0, 0));
    EXPECT_FLOAT_EQ(camera->fieldOfView, 14);
    EXPECT_FALSE(brain->IsBlending());
}

TEST_F(Rig, ABlendEasesFromTheOldViewToTheNewOneOverTheDefaultBlendTime) {
    MakeVirtual("A", {0, 0, 0}, 10, 60);
    Frames(1);
    VirtualCamera* b = MakeVirtual("B", {10, 0, 0}, 10, 20);
    b->transform().SetEulerAngles({0, 90, 0});
    Frames(1);
    EXPECT_TRUE(brain->IsBlending());
    EXPECT_NEAR(View().x, 0, 1e-5f) << "the switching frame still shows the old view";
    Frames(5);
    EXPECT_NEAR(View().x, 5, 1e-4f) << "half way in time is half way in place (ease in and out)";
    EXPECT_NEAR(camera->fieldOfView, 40, 1e-3f);
    EXPECT_NEAR(camera->transform().EulerAngles().y, 45, 0.01f);
    Frames(2);
    // Matches the curve 3t^2 - 2t^3: at t = 0.7 that is 1.47 - 0.686 = 0.784. At t = 0.5 it gives
    // exactly one half, which is why the checks above expect plain midpoints.
    EXPECT_NEAR(View().x, 7.84f, 1e-3f) << "eased: 0.7 of the time is 0.784 of the way";
    // 5 + 2 + 3 steps of 0.1 s complete the blend. The step that made the switch counts for
    // nothing, as it still showed the old view.
    Frames(3);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_EQ(View(), glm::vec3(10, 0, 0));
}

TEST_F(Rig, ABlendOnGameTimeStopsWithTheClockUnlessItIgnoresTheTimeScale) {
    MakeVirtual("A", {0, 0, 0});
    Frames(1);
    MakeVirtual("B", {10, 0, 0});
    // The clock stops before the switch, so the blend begins on a frozen clock and must not move
    // at all.
    Time::SetTimeScale(0);
    Frames(6);
    EXPECT_NEAR(View().x, 0, 1e-5f) << "frozen with the game clock";
    Time::SetTimeScale(0.5f);
    // Ten steps of 0.1 s at half speed advance the blend by 0.5 s, its midpoint.
    Frames(10);
    EXPECT_NEAR(View().x, 5, 1e-4f) << "half speed: 1 s of real time is half the blend";

    brain->ignoreTimeScale = true;
    Time::SetTimeScale(0);
    // The other 0.5 s is covered by five real steps. The blend goes on from where it was when the
    // setting changed.
    Frames(5);
    EXPECT_NEAR(View().x, 10, 1e-4f) << "on real time the blend finishes while the game stands still";
}

TEST_F(Rig, TheHighestPriorityWinsThenTheNewestAndLeavingItBlendsBack) {
    VirtualCamera* a = MakeVirtual("A", {0, 0, 0});
    VirtualCamera* high = MakeVirtual("High", {0, 5, 0}, 20);
    VirtualCamera* b = MakeVirtual("B", {10, 0, 0});
    Frames(1);
    EXPECT_EQ(brain->ActiveVirtualCamera(), high);
    high->gameObject().SetActive(false);
    Frames(1);
    EXPECT_EQ(brain->ActiveVirtualCamera(), b) << "the newer of the equals";
    // Both calls happen between two steps, so no frame ever sees the camera inactive; activation
    // itself has to renew its place in the order.
    a->gameObject().SetActive(false);
    a->gameObject().SetActive(true);
    Frames(1);
    EXPECT_EQ(brain->ActiveVirtualCamera(), a) << "activating again makes it the newest";
    // 1.2 s outlasts the 1 s blend, so the view has come to rest on A.
    Frames(12);
    EXPECT_EQ(View(), glm::vec3(0, 0, 0));

    // High is already off, so this leaves no candidate at all.
    a->gameObject().SetActive(false);
    b->gameObject().SetActive(false);
    Frames(2);
    EXPECT_EQ(brain->ActiveVirtualCamera(), nullptr);
    EXPECT_EQ(View(), glm::vec3(0, 0, 0)) << "with no live camera the view stays put";
}

TEST_F(Rig, ALensTweenReachesTheRenderingCamera) {
    VirtualCamera* v = MakeVirtual("Close-up", {0, 0, 0}, 10, 14);
    Frames(1);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 14);
    // The tween changes the virtual camera's lens, never the rendering camera, so the value
    // arrives only if the brain copies the lens on every frame and not just on a switch. Six steps
    // leave one to spare after the tween's 0.5 s.
    engine::Tween::To([v] { return v->lens.fieldOfView; }, [v](float f) { v->lens.fieldOfView = f; }, 60.0f, 0.5f);
    Frames(6);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 60);
}

TEST_F(Rig, AThirdPersonBodySitsAtTheShoulderBehindItsTargetAndANegativeDistanceMovesItForward) {
    GameObject* target = GameObject::Create("Stage camera");
    target->transform.SetPosition({0, 1, 0});
    // This faraway position must have no effect: the follow body replaces it on the first step.
    VirtualCamera* aim = MakeVirtual("Aim", {50, 50, 50});
    aim->follow = engine::Handle(target);
    auto* body = aim->gameObject().AddComponent<engine::ThirdPersonFollow>();
    body->cameraDistance = 2;
    brain->defaultBlend.time = 0;
    Frames(1);
    // The target stands at (0, 1, 0) looking along +Z, so the camera sits 0.5 to its right and 2
    // behind it.
    EXPECT_EQ(View(), glm::vec3(0.5f, 1, -2));

    body->cameraDistance = -1;
    // Side 0 moves the 0.5 shoulder offset to the left. With the target facing +X its left is +Z,
    // hence z = 0.5, while distance -1 puts the camera 1 ahead at x = 1.
    body->cameraSide = 0;
    target->transform.SetEulerAngles({0, 90, 0});  // now looking along +X; its right is -Z
    Frames(1);
    EXPECT_NEAR(View().x, 1, 1e-5f);
    EXPECT_NEAR(View().y, 1, 1e-5f);
    EXPECT_NEAR(View().z, 0.5f, 1e-5f);
    EXPECT_NEAR(glm::dot(camera->transform().Forward(), glm::vec3(1, 0, 0)), 1, 1e-5f) << "it looks where the target looks";
}

TEST_F(Rig, AnImpulseShakesTheViewAlongItsVelocityAndSettles) {
    MakeVirtual("A", {0, 0, 0});
    Frames(1);
    auto* source = GameObject::Create("Player")->AddComponent<engine::ImpulseSource>();
    source->impulseDefinition = {4, 2, 0.2f};
    source->GenerateImpulse(glm::vec3(0, 0, 1));
    float largest = 0;
    // Twelve steps of 1/60 s span the impulse's 0.2 s. The shake swings both ways, so the largest
    // magnitude is kept.
    for (int i = 0; i < 12; ++i) {
        engine.Step(1.0f / 60);
        EXPECT_NEAR(View().x, 0, 1e-6f);
        EXPECT_NEAR(View().y, 0, 1e-6f);
        largest = std::max(largest, std::abs(View().z));
    }
    EXPECT_GT(largest, 0.05f);
    // The velocity has length 1, so the gain of 4 times the scale is the most the view may move.
    EXPECT_LE(largest, 4 * engine::CameraSystem::kImpulseScale + 1e-6f);
    Frames(2);
    // Exactly zero again: the offset is applied on top of the virtual camera's view and must not
    // build up in it.
    EXPECT_EQ(View(), glm::vec3(0, 0, 0));
    EXPECT_EQ(engine::CameraSystem::Get().ActiveImpulses(), 0u);

    source->impulseDefinition.amplitudeGain = 0;  // automatic fire: no shake
    source->impulseDefinition.frequencyGain = 0;
    source->GenerateImpulse(glm::vec3(0, 0, 1));
    for (int i = 0; i < 12; ++i) {
        engine.Step(1.0f / 60);
        EXPECT_EQ(View(), glm::vec3(0, 0, 0));
    }
}

TEST_F(Rig, AnImpulseWhileTheGameStandsStillShakesOnlyABrainOnRealTime) {
    MakeVirtual("A", {0, 0, 0});
    Frames(1);
    auto* source = GameObject::Create("Player")->AddComponent<engine::ImpulseSource>();
    source->impulseDefinition = {4, 2, 0.2f};
    Time::SetTimeScale(0);
    // Six steps below are 0.1 s of real time, half the impulse's duration, so a shake running on
    // the real clock would show.
    source->GenerateImpulse(glm::vec3(0, 0, 1.25f));
    float scaled = 0;
    for (int i = 0; i < 6; ++i) {
        engine.Step(1.0f / 60);
        scaled = std::max(scaled, std::abs(View().z));
    }
    EXPECT_EQ(scaled, 0);
    brain->ignoreTimeScale = true;
    // A new impulse is sent once the brain runs on real time; the time scale is still 0, so only
    // that setting can make the view move.
    source->GenerateImpulse(glm::vec3(0, 0, 1.25f));
    float real = 0;
    for (int i = 0; i < 6; ++i) {
        engine.Step(1.0f / 60);
        real = std::max(real, std::abs(View().z));
    }
    EXPECT_GT(real, 0.05f);
}

}  // namespace

#include "engine/core/Scene.h"
#include "tests/support/JsonText.h"

namespace {

// Uses no fixture, so everything checked here comes from the scene text. Stage is a virtual camera
// as well as the follow target; Aim's priority of 20 is what makes it the live one.
TEST(RigScene, ASceneFileSetsUpTheBlenderTheLensAndTheFollowBodyByName) {
    Engine engine;
    const char* scene = R"({"objects": [
        {"name": "Main Camera", "tag": "MainCamera",
         "components": [{"type": "Camera"}, {"type": "CameraBrain", "defaultBlend": {"style": 1, "time": 0}, "ignoreTimeScale": true}]},
        {"name": "Stage", "position": [0, 1, 0], "components": [{"type": "VirtualCamera"}]},
        {"name": "Aim", "components": [
            {"type": "VirtualCamera", "priority": 20, "follow": "/Stage", "lens": {"fieldOfView": 30}},
            {"type": "ThirdPersonFollow", "cameraDistance": -1}]},
        {"name": "Player", "components": [{"type": "ImpulseSource", "impulseDefinition": {"amplitudeGain": 4, "frequencyGain": 2}}]}]})";
    const engine::Status loaded = test::LoadSceneText(engine.ActiveScene(), scene);
    ASSERT_TRUE(loaded) << loaded.Message();
    engine.Step(0.1f);
    engine::Camera* main = engine::Camera::Main();
    ASSERT_TRUE(main);
    EXPECT_EQ(main->gameObject().name, "Main Camera");
    // Stage is at (0, 1, 0) without rotation: the default side adds 0.5 in x and distance -1 puts
    // the camera 1 in front, at z = 1.
    EXPECT_EQ(main->transform().Position(), glm::vec3(0.5f, 1, 1));
    EXPECT_FLOAT_EQ(main->fieldOfView, 30);
    auto* source = GameObject::Find("/Player")->GetComponent<engine::ImpulseSource>();
    EXPECT_FLOAT_EQ(source->impulseDefinition.amplitudeGain, 4);
    EXPECT_FLOAT_EQ(source->impulseDefinition.impulseDuration, 0.2f) << "unset fields keep their defaults";
}

}  // namespace
