/*
 * Moves rigid bodies by gravity, tweens, pushes and run-time changes, and checks what a range
 * sensor finds around it. Each test builds a small world with the fixture, runs it in frames of
 * one 0.02 s step, and compares velocities, positions, ray hits or sensor results with expected
 * ones. Impulses and velocity changes are read back before the next step, because they act at
 * once, while a plain force shows only after a step.
 */
#include "tests/engine/physics/PhysicsFixture.h"

#include "engine/physics/RangeSensor.h"
#include "engine/tween/Tween.h"

#include <glm/geometric.hpp>

using engine::ForceMode;
using engine::GameObject;
using engine::Physics;
using engine::RaycastHit;
using engine::Rigidbody;
using engine::Time;
using test::PhysicsTest;

namespace {

class Bodies : public PhysicsTest {
protected:
    /// A body floating in space (no gravity), so a push shows as its velocity.
    Rigidbody* Floating(glm::vec3 at) {
        GameObject* o = Ball("body", at);
        auto* rb = o->GetComponent<Rigidbody>();
        // Set before the first step runs, so gravity never adds to the velocity a test reads.
        rb->useGravity = false;
        return rb;
    }
};

TEST_F(Bodies, ADynamicBodyFallsAndWritesItsTransformAndStandsStillAtTimeScaleZero) {
    GameObject* ball = Ball("ball", {0, 10, 0});
    Steps(50);  // one second
    float y = ball->transform.Position().y;
    // The tolerance covers stepwise integration: adding up 50 steps, velocity first, gives a fall
    // of about 5.00 m where the formula gives 4.905.
    EXPECT_NEAR(y, 10 - 0.5f * 9.81f, 0.3f);
    Time::SetTimeScale(0);
    Steps(50);
    EXPECT_EQ(ball->transform.Position().y, y);
}

TEST_F(Bodies, AKinematicBodyFollowsATweenAndPushesNothingByItself) {
    GameObject* mover = Box("mover", {0, 0, 0});
    auto* rb = mover->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    engine::Tween::Move(mover->transform, {10, 0, 0}, 1.0f);
    // 60 steps are 1.2 s, so the tween of 1 s has surely ended.
    Steps(60);
    EXPECT_NEAR(mover->transform.Position().x, 10, 1e-3f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({10, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject(), mover) << "the volume went along with the transform";
    // The top face of the unit box is at y = 0.5, and the ray starts at y = 5.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    // The starting place must be empty, or the volume would have stayed behind.
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}));
}

TEST_F(Bodies, AKinematicBodysVelocityIsItsMoveBetweenStepsWhateverQueriesLookInBetween) {
    GameObject* mover = Box("mover", {0, 0, 0});
    auto* rb = mover->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    // Linear easing keeps the speed constant: 0.2 units per step of 0.02 s is 10 units per second.
    // Both passes together take 12 steps, or 0.24 s, so the tween is still running at each check.
    engine::Tween::Move(mover->transform, {10, 0, 0}, 1.0f).SetEase(engine::Ease::Linear);
    for (const bool queried : {false, true}) {
        Steps(5);
        // The sync moves the volume to the transform before the step does. The velocity must still
        // cover the whole move since the last step, not just what is left after the sync.
        if (queried) Physics::SyncTransforms();  // as a ray cast after the frame's tweens does
        Steps(1);
        EXPECT_NEAR(rb->Velocity().x, 10, 1e-2f) << (queried ? "looked at between two steps" : "left alone");
    }
}

TEST_F(Bodies, ExplosionForcePushesAwayFromTheCentreFallingOffWithDistance) {
    struct Case {
        glm::vec3 at;
        float radius, upwards;
        glm::vec3 expected;  // velocity after an impulse of 10 on mass 1
    } cases[] = {
        {{2, 0, 0}, 0, 0, {10, 0, 0}},    // radius 0: no falloff
        {{2, 0, 0}, 4, 0, {5, 0, 0}},     // half way to the edge: half the push
        {{0, 0, 3}, 4, 0, {0, 0, 2.5f}},
        {{5, 0, 0}, 4, 0, {0, 0, 0}},     // outside the radius: nothing
    };
    for (const Case& c : cases) {
        Rigidbody* rb = Floating(c.at);
        // The push is 10 * (1 - distance / radius). At distance 3 with radius 4 that is 10 * 0.25
        // = 2.5, directed from the centre to the body.
        rb->AddExplosionForce(10, {0, 0, 0}, c.radius, c.upwards, ForceMode::Impulse);
        glm::vec3 v = rb->Velocity();
        EXPECT_NEAR(v.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(v.y, c.expected.y, 1e-3f);
        EXPECT_NEAR(v.z, c.expected.z, 1e-3f);
        // The first two cases use the same spot, so each body is removed before the next one is
        // made.
        engine::Object::Destroy(&rb->gameObject());
        Steps(1);
    }
}

TEST_F(Bodies, TheUpwardModifierLiftsAndAPlainForceActsOverOneStep) {
    Rigidbody* lifted = Floating({3, 0, 0});
    // The modifier lowers the origin of the push to (0, -3, 0), so the direction is (3, 3, 0)
    // normalised, about 7.07 on each axis. Radius 0 keeps the full length of 10.
    lifted->AddExplosionForce(10, {0, 0, 0}, 0, 3, ForceMode::Impulse);
    glm::vec3 v = lifted->Velocity();
    EXPECT_NEAR(v.x, v.y, 1e-3f) << "the push comes from 3 below the centre: 45 degrees up";
    EXPECT_NEAR(glm::length(v), 10, 1e-3f);

    // The enemy blast: strength 200 at the body's own position, upward modifier 3, as a force.
    Rigidbody* thrown = Floating({20, 0, 0});
    // Only the modifier gives this push a direction, since body and centre coincide. The falloff
    // uses the real centre, at distance 0: measured from the lowered one it would leave 200 * (1 -
    // 3 / 30) = 180.
    thrown->AddExplosionForce(200, {20, 0, 0}, 30, 3);
    EXPECT_EQ(thrown->Velocity(), glm::vec3(0)) << "a force waits for the next step";
    Steps(1);
    EXPECT_NEAR(thrown->Velocity().y, 200 * Time::FixedDeltaTime(), 1e-3f);
    EXPECT_NEAR(thrown->Velocity().x, 0, 1e-3f);
    Steps(1);
    EXPECT_NEAR(thrown->Velocity().y, 200 * Time::FixedDeltaTime(), 1e-3f) << "and acts only once";
}

TEST_F(Bodies, ABodyMadeDynamicTakesAPushAtOnceAndASleepingOneWakesForIt) {
    GameObject* o = Ball("body", {0, 0.5f, 0});
    Box("ground", {0, -0.5f, 0}, {20, 1, 20});
    auto* rb = o->GetComponent<Rigidbody>();
    rb->isKinematic = true;
    Steps(5);
    rb->isKinematic = false;
    // No step runs between the switch to dynamic and the push, so the push must find a body that
    // already accepts it.
    rb->AddForce({0, 5, 0}, ForceMode::VelocityChange);
    EXPECT_NEAR(rb->Velocity().y, 5, 1e-3f);
    // 6 s in all: the ball is in the air for about 1 s (2 * 5 / 9.81) and has the rest to settle
    // and fall asleep.
    Steps(300);
    EXPECT_TRUE(rb->IsSleeping()) << "at rest on the ground";
    glm::vec3 rest = o->transform.Position();
    rb->AddForce({0, 0, 3}, ForceMode::VelocityChange);
    EXPECT_FALSE(rb->IsSleeping());
    Steps(10);
    EXPECT_GT(o->transform.Position().z, rest.z + 0.1f);
}

TEST_F(Bodies, WhenTheCarryingVolumeIsDisabledAnotherVolumeCarriesTheBodyAtOnce) {
    Rigidbody* rb = Floating({0, 0, 0});
    GameObject& o = rb->gameObject();
    auto* second = o.AddComponent<engine::BoxCollider>();
    // The sphere goes while the box stays enabled, so the body has to change volumes without a
    // step in between.
    o.GetComponent<engine::SphereCollider>()->SetEnabled(false);
    rb->AddForce({0, 0, 4}, ForceMode::VelocityChange);
    EXPECT_NEAR(rb->Velocity().z, 4, 1e-3f) << "the push reached the body in the same frame";
    // 25 steps are 0.5 s, which at 4 units per second makes 2 units.
    Steps(25);
    EXPECT_NEAR(o.transform.Position().z, 2, 0.05f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(o.transform.Position() + glm::vec3(0, 5, 0), {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, second) << "the box moves with the body";
}

TEST_F(Bodies, ABodyWithNoEnabledVolumeStillFallsAndTakesPushesButMeetsNothing) {
    GameObject* o = Ball("body", {0, 2, 0});
    Box("ground", {0, 0, 0}, {20, 1, 20});
    auto* rb = o->GetComponent<Rigidbody>();
    rb->isKinematic = true;
    Steps(1);
    // Disabled after a step with the volume on, so the body loses a volume it already had.
    o->GetComponent<engine::SphereCollider>()->SetEnabled(false);
    rb->isKinematic = false;
    // The enemy blast: from the body's own position, 3 below it, as a force over the next step.
    rb->AddExplosionForce(200, o->transform.Position(), 30, 3);
    Steps(1);
    EXPECT_NEAR(rb->Velocity().y, (200 - 9.81f) * Time::FixedDeltaTime(), 1e-3f);
    EXPECT_GT(o->transform.Position().y, 2);
    // Starting upwards at about 3.8 m/s, two seconds of gravity bring it to about y = -10, far
    // below the ground's top at 0.5.
    Steps(100);
    EXPECT_LT(o->transform.Position().y, -5) << "through the ground: nothing to stand on";
    Time::SetTimeScale(0);
    const float y = o->transform.Position().y;
    Steps(10);
    EXPECT_EQ(o->transform.Position().y, y);
    Time::SetTimeScale(1);
    rb->isKinematic = true;
    Steps(10);
    EXPECT_EQ(o->transform.Position().y, y) << "a kinematic body stays put";
}

TEST_F(Bodies, ChangingTheMassOfABodyChangesHowAnImpulseMovesIt) {
    Rigidbody* rb = Floating({0, 0, 0});
    rb->mass = 4;
    // Applied right after the mass is written, with no step between: 8 / 4 = 2, where the
    // fixture's mass of 1 would give 8.
    rb->AddForce({8, 0, 0}, ForceMode::Impulse);
    EXPECT_NEAR(rb->Velocity().x, 2, 1e-3f);
}

TEST_F(Bodies, ARangeSensorListsTheObjectsInsideItsSphereOnItsLayers) {
    auto* eye = GameObject::Create("eye");
    auto* sensor = eye->AddComponent<engine::RangeSensor>();
    sensor->sensorRange = 5;
    sensor->detectionLayers = engine::Layers::Mask(9);
    GameObject* seen = Box("seen", {3, 0, 0}, glm::vec3(1), 9);
    Box("otherLayer", {2, 0, 0}, glm::vec3(1), 0);
    GameObject* far = Box("far", {9, 0, 0}, glm::vec3(1), 9);
    GameObject* own = Box("ownHitZone", {0, 0, 0}, glm::vec3(1), 9);
    // As a child of the sensor's object it must not be listed, although its layer and distance
    // both fit.
    own->SetParent(eye);
    Steps(1);
    ASSERT_EQ(sensor->DetectedCount(), 1);
    EXPECT_TRUE(sensor->IsDetected(*seen));
    EXPECT_EQ(sensor->GetNearest(), seen);
    // Now at distance 1 it is inside the range and closer than the other at 3, so the nearest
    // object changes too.
    far->transform.SetPosition({0, 0, 1});
    Steps(1);
    EXPECT_EQ(sensor->DetectedCount(), 2);
    EXPECT_EQ(sensor->GetNearest(), far);
    seen->SetActive(false);
    far->SetActive(false);
    Steps(1);
    EXPECT_EQ(sensor->DetectedCount(), 0);
}

}  // namespace
