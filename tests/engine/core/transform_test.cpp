/*
 * Checks rotation order, parent and child placement and LookAt against directions worked out by
 * hand. Forward is +Z, and a positive turn about Y swings it towards +X.
 */
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include <glm/gtc/quaternion.hpp>

#include <gtest/gtest.h>

using namespace engine;

namespace {

void ExpectNear(glm::vec3 a, glm::vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Transform, EulerAnglesTurnZThenXThenYInALeftHandedFrame) {
    struct Case {
        glm::vec3 euler, forward;
    } cases[] = {
        {{0, 90, 0}, {1, 0, 0}},    // heading right
        {{0, 180, 0}, {0, 0, -1}},  // facing back
        {{90, 0, 0}, {0, -1, 0}},   // pitching down
        {{-45, 90, 0}, {0.7071f, 0.7071f, 0}},
    };
    for (const Case& c : cases) {
        glm::quat q = Transform::FromEuler(c.euler);
        ExpectNear(q * glm::vec3(0, 0, 1), c.forward);
        // The round trip is compared by direction, not by angles, since different angles can
        // describe the same turn.
        ExpectNear(Transform::FromEuler(Transform::ToEuler(q)) * glm::vec3(0, 0, 1), c.forward);
    }
    // Angles come back in the range from 0, so -30 reads as 330. The tolerance is wider because
    // these are degrees.
    ExpectNear(Transform::ToEuler(Transform::FromEuler({-30, 100, 80})), {330, 100, 80}, 1e-2f);
}

TEST(Transform, WorldPlacementComposesThroughParentsAndSurvivesReparenting) {
    Engine engine;
    GameObject* parent = GameObject::Create("parent");
    parent->transform.SetPosition({10, 0, 0});
    parent->transform.SetEulerAngles({0, 90, 0});
    parent->transform.SetLocalScale({2, 2, 2});
    GameObject* child = GameObject::Create("child", parent);
    child->transform.SetLocalPosition({0, 0, 1});
    // The local (0, 0, 1) is doubled by the scale, turned by 90 degrees to (2, 0, 0) and added to
    // the parent's 10.
    ExpectNear(child->transform.Position(), {12, 0, 0});

    child->SetParent(nullptr);  // world placement stays
    ExpectNear(child->transform.Position(), {12, 0, 0});
    ExpectNear(child->transform.Forward(), {1, 0, 0});
    child->SetParent(parent, false);  // local placement stays
    // Without a parent, local and world were the same, so the kept local value is the former world
    // position.
    ExpectNear(child->transform.LocalPosition(), {12, 0, 0});

    child->transform.SetPosition({10, 5, 0});
    // The world offset of 5 is halved by the parent's scale of 2.
    ExpectNear(child->transform.LocalPosition(), {0, 2.5f, 0});
    child->transform.Translate({0, 0, 1});  // along its own forward: kept 90 plus the parent's 90 face -Z
    ExpectNear(child->transform.Position(), {10, 5, -1});
}

TEST(Transform, LookAtTurnsTheForwardAxisToTheTarget) {
    Engine engine;
    GameObject* o = GameObject::Create("o");
    o->transform.LookAt(glm::vec3(0, 0, -5));
    ExpectNear(o->transform.Forward(), {0, 0, -1});
    EXPECT_NEAR(o->transform.EulerAngles().y, 180, 1e-3f);
    o->transform.LookAt(glm::vec3(0, 0, 0));  // its own position: no change
    ExpectNear(o->transform.Forward(), {0, 0, -1});
}

}  // namespace
