/*
 * Breaks cube objects apart with MeshShatter and checks the outcome. One test follows a crate
 * through its whole end: the listener is told, the collider goes off, eight tagged pieces fly
 * apart, the crate disappears with the frame and the pieces later on. The other checks that pieces
 * made under a scaled parent together fill the same world box as the original.
 */
#include "tests/engine/physics/PhysicsFixture.h"

#include "engine/core/Scene.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/mesh/MeshRenderer.h"
#include "engine/physics/ConvexHullCollider.h"
#include "engine/physics/MeshShatter.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

using engine::GameObject;
using test::PhysicsTest;

namespace {

class Crate : public engine::Component, public engine::ShatterListener {
public:
    int heard = 0;
    bool piecesExisted = false;
    void OnShatter() override {
        ++heard;
        // Find runs inside the callback, so this records whether pieces existed at that very
        // moment, not merely by the time the test looks.
        piecesExisted = GameObject::Find("/crate piece") != nullptr;
    }
};

std::vector<GameObject*> Tagged(std::string_view tag) {
    std::vector<GameObject*> out;
    // Only the scene's roots are walked, so a piece is found when it stands at the top level.
    // Pieces made under a parent, as in the stage test, have to be sought among its children.
    for (engine::Transform* t : engine::Engine::Get().ActiveScene().Roots())
        if (t->gameObject().CompareTag(tag)) out.push_back(&t->gameObject());
    return out;
}

TEST_F(PhysicsTest, ShatteringReplacesAnObjectByFlyingPiecesThatClearAwayLater) {
    Box("ground", {0, -0.5f, 0}, {50, 1, 50});
    GameObject* crate = Box("crate", {0, 1, 0});
    crate->AddComponent<engine::MeshFilter>()->SetMesh(engine::Mesh::Cube());
    crate->AddComponent<engine::MeshRenderer>()->SetColor({1, 0, 0, 1});
    auto* hook = crate->AddComponent<Crate>();
    // The handle turns false once the object is destroyed, which a plain pointer couldn't show.
    engine::Handle<GameObject> handle(crate);

    engine::ShatterSettings settings;
    settings.lifetime = 1;
    settings.tag = "Shard";
    int pieces = engine::MeshShatter::Shatter(*crate, settings);
    EXPECT_EQ(pieces, 8) << "a cube's twelve triangles fall into the eight octants";
    EXPECT_EQ(hook->heard, 1);
    EXPECT_TRUE(hook->piecesExisted) << "the hook runs once the pieces exist";
    EXPECT_FALSE(crate->GetComponent<engine::BoxCollider>()->Enabled());
    EXPECT_EQ(engine::MeshShatter::Shatter(*crate), 0) << "an object goes to pieces once";

    auto fragments = Tagged("Shard");
    ASSERT_EQ(fragments.size(), 8u) << "every piece carries the caller's tag";
    for (GameObject* f : fragments) {
        EXPECT_NE(f->GetComponent<engine::MeshFilter>()->GetMesh(), nullptr);
        EXPECT_EQ(f->GetComponent<engine::MeshRenderer>()->Color(), glm::vec4(1, 0, 0, 1));
        EXPECT_NE(f->GetComponent<engine::ConvexHullCollider>(), nullptr);
        EXPECT_NEAR(f->GetComponent<engine::Rigidbody>()->mass, 1.0f / 8, 1e-6f);
        EXPECT_GT(glm::length(f->GetComponent<engine::Rigidbody>()->Velocity()), 1.0f) << "pieces fly apart";
    }
    Steps(1);
    EXPECT_FALSE(handle) << "the shattered object is gone at the end of the frame";
    Steps(60);
    EXPECT_TRUE(Tagged("Shard").empty());
}

TEST_F(PhysicsTest, PiecesOfAnObjectUnderAScaledParentKeepItsSizeAndPlace) {
    GameObject* stage = GameObject::Create("stage");
    stage->transform.SetLocalScale(glm::vec3(2));
    GameObject* crate = GameObject::Create("crate", stage);
    // The parent's scale of 2 applies to place and size alike: the centre lands at x = 2 * 3 = 6,
    // and the size becomes 2 x 1 x 2. That gives the bounds 5 to 7, -0.5 to 0.5 and -1 to 1
    // expected below.
    crate->transform.SetLocalPosition({3, 0, 0});
    crate->transform.SetLocalScale({1, 0.5f, 1});
    crate->AddComponent<engine::MeshFilter>()->SetMesh(engine::Mesh::Cube());
    ASSERT_EQ(engine::MeshShatter::Shatter(*crate), 8);

    // The pieces together cover the crate's world box: 2 x 1 x 2 round (6, 0, 0).
    glm::vec3 lo(1e9f), hi(-1e9f);
    int pieces = 0;
    for (int i = 0; i < stage->transform.ChildCount(); ++i) {
        GameObject& piece = stage->transform.GetChild(i)->gameObject();
        // No frame has run since the shattering, so the crate itself can still be among the
        // children; its name keeps it out of the count and bounds.
        if (piece.name != "crate piece") continue;
        EXPECT_TRUE(piece.CompareTag("Untagged")) << "no tag asked for: a new object's default";
        ++pieces;
        for (const glm::vec3& v : piece.GetComponent<engine::MeshFilter>()->GetMesh()->vertices) {
            lo = glm::min(lo, piece.transform.TransformPoint(v));
            hi = glm::max(hi, piece.transform.TransformPoint(v));
        }
    }
    EXPECT_EQ(pieces, 8);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(lo[axis], glm::vec3(5, -0.5f, -1)[axis], 1e-4f) << axis;
        EXPECT_NEAR(hi[axis], glm::vec3(7, 0.5f, 1)[axis], 1e-4f) << axis;
    }
}

}  // namespace
