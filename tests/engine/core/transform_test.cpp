/*
 * Checks the transform hierarchy: angle conversion, world placement through parents, the kept
 * world matrix and LookAt. Expected values are either worked out by hand or rebuilt by ChainMatrix
 * from local matrices, so they do not rest on the matrix under test. Tests that create objects
 * first put an Engine on the stack, and it outlives their use of those objects. WorldRebuilds
 * serves as the counter that tells a fresh computation from a kept result.
 */
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>

#include <functional>

#include <gtest/gtest.h>

using namespace engine;

namespace {

void ExpectNear(glm::vec3 a, glm::vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Angles are degrees, and a positive X angle pitches the nose down. For {-45, 90, 0} the pitch
// lifts +Z to (0, 0.7071, 0.7071), then the heading carries its Z part onto X, giving (0.7071,
// 0.7071, 0).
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
        // The round trip compares directions, not angles, since different angle triples can
        // describe one rotation.
        ExpectNear(Transform::FromEuler(Transform::ToEuler(q)) * glm::vec3(0, 0, 1), c.forward);
    }
    // A turn about Z leaves +Z where it is, so the cases above cannot see roll; this one checks
    // all three angles. -30 comes back as 330.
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
    // Scale, then rotation, then position: (0, 0, 1) doubles to (0, 0, 2), the 90 degree heading
    // turns it to (2, 0, 0), and the parent's place adds 10.
    ExpectNear(child->transform.Position(), {12, 0, 0});

    child->SetParent(nullptr);  // world placement stays
    ExpectNear(child->transform.Position(), {12, 0, 0});
    ExpectNear(child->transform.Forward(), {1, 0, 0});
    child->SetParent(parent, false);  // local placement stays
    ExpectNear(child->transform.LocalPosition(), {12, 0, 0});

    child->transform.SetPosition({10, 5, 0});
    // The offset from the parent is (0, 5, 0); the heading leaves Y alone and the scale of 2
    // halves it to 2.5.
    ExpectNear(child->transform.LocalPosition(), {0, 2.5f, 0});
    child->transform.Translate({0, 0, 1});  // along its own forward: kept 90 plus the parent's 90 face -Z
    // The step is one world unit: the parent's scale of 2 does not stretch it.
    ExpectNear(child->transform.Position(), {10, 5, -1});
}

/// The world matrix worked out from scratch, up the parent chain.
glm::mat4 ChainMatrix(const Transform& t) {
    // The parent's matrix stands on the left, so a point goes through the local matrix first.
    return t.Parent() ? ChainMatrix(*t.Parent()) * t.LocalMatrix() : t.LocalMatrix();
}

void ExpectSameMatrix(const glm::mat4& a, const glm::mat4& b) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(a[c][r], b[c][r], 1e-4f) << "column " << c << " row " << r;
}

TEST(Transform, AMovedAncestorRefreshesTheKeptWorldMatrixBelowItAndAStillChainIsNotWorkedOutAgain) {
    Engine engine;
    GameObject* other = GameObject::Create("other");
    other->transform.SetPosition({4, 0, 0});
    // Read once now, so that no first build is still due when the loop below counts this object's
    // rebuilds.
    other->transform.LocalToWorldMatrix();
    GameObject* root = GameObject::Create("root");
    GameObject* at = root;
    for (int i = 0; i < 9; ++i) {  // an enemy's bones nest about this deep
        at = GameObject::Create("bone", at);
        at->transform.SetLocalPosition({0, 0.3f, 0.1f});
        at->transform.SetLocalEulerAngles({5, 10, 0});
    }
    Transform& leaf = at->transform;
    // Three levels above the leaf, so a move here must reach down through several bones.
    Transform& middle = *leaf.Parent()->Parent()->Parent();
    struct Case {
        const char* move;
        std::function<void(Transform&)> apply;
    } cases[] = {
        {"local position", [](Transform& t) { t.SetLocalPosition(t.LocalPosition() + glm::vec3(1, 2, 3)); }},
        {"world position", [](Transform& t) { t.SetPosition(t.Position() + glm::vec3(-1, 0, 2)); }},
        {"local rotation", [](Transform& t) { t.SetLocalRotation(Transform::FromEuler({0, 30, 0}) * t.LocalRotation()); }},
        {"euler angles", [](Transform& t) { t.SetEulerAngles({10, 20, 30}); }},
        {"scale", [](Transform& t) { t.SetLocalScale(t.LocalScale() * 1.5f); }},
        {"anchor shift", [](Transform& t) { t.SetAnchorShift(t.AnchorShift() + glm::vec3(0.5f, 0, 0)); }},
        {"rotate", [](Transform& t) { t.Rotate({0, 15, 0}); }},
        {"look at", [](Transform& t) { t.LookAt(glm::vec3(7, 1, -3)); }},
        {"re-parent", [&](Transform& t) { t.SetParent(t.Parent() ? nullptr : &other->transform, false); }},
    };
    // The cases run in order on one chain, each starting from what the last one left. The
    // re-parenting comes last: it hangs the root under the other object, and cuts the middle bone
    // loose.
    for (Transform* moved : {&root->transform, &middle}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.move) + (moved == &root->transform ? " of the root" : " of a middle bone"));
            // A copy, and a read that settles any rebuild still due before the counters are taken.
            const glm::mat4 before = leaf.LocalToWorldMatrix();
            const uint32_t leafRebuilds = leaf.WorldRebuilds(), otherRebuilds = other->transform.WorldRebuilds();
            c.apply(*moved);
            ExpectSameMatrix(leaf.LocalToWorldMatrix(), ChainMatrix(leaf));
            // Proves that the move really reached the leaf; without it a case that changed nothing
            // would pass the comparison above.
            EXPECT_NE(leaf.LocalToWorldMatrix(), before);
            EXPECT_NE(leaf.WorldRebuilds(), leafRebuilds);
            EXPECT_EQ(other->transform.LocalToWorldMatrix(), ChainMatrix(other->transform));
            EXPECT_EQ(other->transform.WorldRebuilds(), otherRebuilds) << "an unrelated object was worked out again";
        }
    }

    // Reading a still chain, or moving what hangs below it, works nothing above out again.
    const glm::mat4 rootMatrix = root->transform.LocalToWorldMatrix();
    leaf.LocalToWorldMatrix();
    const uint32_t rootRebuilds = root->transform.WorldRebuilds(), leafRebuilds = leaf.WorldRebuilds();
    for (int i = 0; i < 3; ++i) {
        leaf.Position();
        leaf.Rotation();
        leaf.LocalToWorldMatrix();
    }
    EXPECT_EQ(leaf.WorldRebuilds(), leafRebuilds);
    // The leaf's own local position was still (0, 0.3, 0.1), so the first call is a real move. Two
    // calls and one read must add exactly one rebuild.
    leaf.SetLocalPosition({0, 1, 0});
    leaf.SetLocalPosition({0, 1, 0});  // the same place again is no move
    ExpectSameMatrix(leaf.LocalToWorldMatrix(), ChainMatrix(leaf));
    EXPECT_EQ(leaf.WorldRebuilds(), leafRebuilds + 1);
    EXPECT_EQ(root->transform.WorldRebuilds(), rootRebuilds);
    EXPECT_EQ(root->transform.LocalToWorldMatrix(), rootMatrix);
}

TEST(Transform, LookAtTurnsTheForwardAxisToTheTarget) {
    Engine engine;
    GameObject* o = GameObject::Create("o");
    o->transform.LookAt(glm::vec3(0, 0, -5));
    ExpectNear(o->transform.Forward(), {0, 0, -1});
    EXPECT_NEAR(o->transform.EulerAngles().y, 180, 1e-3f);
    // From its own position to itself there is no direction to turn to, so the last heading must
    // stay.
    o->transform.LookAt(glm::vec3(0, 0, 0));  // its own position: no change
    ExpectNear(o->transform.Forward(), {0, 0, -1});
}

}  // namespace
