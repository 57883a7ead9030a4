/*
 * Casts rays and sphere overlaps at physics volumes placed at known spots and checks which object
 * is found, where, and with what surface normal. The tests on the Queries fixture share four boxes
 * along +Z; the others are tables whose loop builds one object, queries it, destroys it and runs a
 * frame before the next. Steps(n) runs physics steps, while engine.Step(0.001f) is a frame too
 * short to contain one, so the two together separate what a query brings up to date itself from
 * what a step does. Shapes edited in code reach the queries through Refresh() or through a later
 * step or query.
 */
#include "tests/engine/physics/PhysicsFixture.h"

#include "engine/core/Layers.h"
#include "engine/mesh/Mesh.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConvexHullCollider.h"
#include "engine/physics/MeshCollider.h"

#include <cmath>
#include <functional>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

using engine::Collider;
using engine::Layers;
using engine::Physics;
using engine::QueryTriggerInteraction;
using engine::RaycastHit;
using test::PhysicsTest;

namespace {

// Four unit boxes on the +Z axis, seen from the origin. Their front faces lie half a unit before
// their centres: the trigger at 2.5, near at 4.5, ignored at 6.5 and far at 9.5. The distances and
// counts in these tests follow from that spacing, so moving one box changes several expectations.
class Queries : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        near_ = Box("near", {0, 0, 5});
        far_ = Box("far", {0, 0, 10});
        ignored_ = Box("ignored", {0, 0, 7}, glm::vec3(1), Layers::kIgnoreRaycast);
        trigger_ = Box("trigger", {0, 0, 3});
        trigger_->GetComponent<engine::BoxCollider>()->isTrigger = true;
        // isTrigger is set after Box() has already made the collider, so Refresh() applies the
        // change without waiting for a physics step; these tests query straight away.
        trigger_->GetComponent<engine::BoxCollider>()->Refresh();
    }
    engine::GameObject *near_, *far_, *ignored_, *trigger_;
};

TEST_F(Queries, ARayReportsTheNearestVolumeWithPointNormalAndDistance) {
    RaycastHit hit;
    // Triggers are left out here because the trigger's face at 2.5 would otherwise be hit before
    // near's at 4.5.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, Layers::kDefaultRaycastMask, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.gameObject(), near_);
    EXPECT_EQ(hit.collider, near_->GetComponent<Collider>());
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
    // The normal points out of the box, back towards the ray's origin, hence -1 for a ray
    // travelling along +Z.
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
}

TEST_F(Queries, ARaySeesTriggersUnlessTheCallerLeavesThemOut) {
    RaycastHit hit;
    // With the trailing arguments left at their defaults, triggers count as hits, so the trigger
    // in front wins over near.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject(), trigger_);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, Layers::kDefaultRaycastMask, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.gameObject(), near_);
}

TEST_F(Queries, MaximumDistanceAndLayerMaskLimitWhatARayFinds) {
    // One ray limit and the object it should meet first. The trigger argument is not passed in the
    // loop, so the trigger box takes part in each case.
    struct Case {
        float maxDistance;
        uint32_t mask;
        const char* expected;  // nullptr: no hit
    } cases[] = {
        {2.4f, ~0u, nullptr},                      // stops short of everything
        {2.6f, ~0u, "trigger"},                    // just reaches the trigger's face at 2.5
        {100, ~Layers::Mask(0), "ignored"},        // only layer 2 left: the volume the default skips
        {100, Layers::kDefaultRaycastMask, "trigger"},
        {100, 0u, nullptr},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        bool found = Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, c.maxDistance, c.mask);
        // The row with mask 0 also expects no hit: a mask without layers leaves nothing to find,
        // however long the ray.
        if (!c.expected) {
            EXPECT_FALSE(found) << c.maxDistance;
        } else {
            ASSERT_TRUE(found) << c.expected;
            EXPECT_EQ(hit.gameObject()->name, c.expected);
        }
    }
}

TEST_F(Queries, EveryHitComesNearestFirstAndTheDefaultMaskSkipsLayerTwo) {
    std::vector<RaycastHit> hits;
    // The direction has length 2 on purpose: it need not be a unit vector. Trigger, near and far
    // are counted, and the ignored box is skipped by the default mask.
    ASSERT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, 2}, hits), 3);
    EXPECT_EQ(hits[0].gameObject(), trigger_);
    EXPECT_EQ(hits[1].gameObject(), near_);
    EXPECT_EQ(hits[2].gameObject(), far_);
    EXPECT_LT(hits[0].distance, hits[1].distance);

    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, hits, 100, ~0u), 4) << "with every layer, layer 2 too";
    // With a length of 6 and triggers left out, near at 4.5 is the one box in reach: ignored
    // starts at 6.5 and far at 9.5, although the mask admits all layers.
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, hits, 6, ~0u, QueryTriggerInteraction::Ignore), 1);
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, 0}, hits), 0) << "a ray without direction finds nothing";
}

TEST_F(Queries, ARaySeesAVolumeWhereItsTransformMovedItThisFrame) {
    // Lifting near by 20 clears the ray's path. No physics step follows, so the query itself has
    // to notice the new transform, or it would still report near instead of far.
    near_->transform.SetPosition({0, 20, 5});
    engine.Step(0.001f);  // a frame without a physics step
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, Layers::kDefaultRaycastMask, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.gameObject(), far_);
}

TEST_F(Queries, ADisabledOrDeactivatedVolumeIsNotFound) {
    // Two ways of taking a volume out: near loses its collider component, the trigger its whole
    // object. With the ignored box skipped by the default mask, far is the first one left on the
    // ray.
    near_->GetComponent<Collider>()->SetEnabled(false);
    trigger_->SetActive(false);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject(), far_);
}

TEST_F(Queries, ASphereOverlapFindsTheVolumesItTouchesOnTheGivenLayers) {
    std::vector<Collider*> found;
    // The sphere spans z 4 to 6 on the axis: it holds near (4.5 to 5.5) and reaches neither the
    // trigger, which ends at 3.5, nor ignored, which starts at 6.5.
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 5}, 1.0f, found), 1);
    EXPECT_EQ(&found[0]->gameObject(), near_);
    // Now the span is 4.4 to 7.6, which takes in near and ignored but stops short of far at 9.5.
    // Unlike a ray, an overlap searches all layers unless given a mask; the next line passes the
    // raycast mask and loses ignored.
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 6}, 1.6f, found), 2) << "near and ignored (every layer by default)";
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 6}, 1.6f, found, Layers::kDefaultRaycastMask), 1);
    // The sphere lies wholly inside the trigger, so the empty result comes from the trigger
    // setting and not from a miss.
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 3}, 0.2f, found, ~0u, QueryTriggerInteraction::Ignore), 0);
    EXPECT_EQ(Physics::OverlapSphere({0, 5, 0}, 1.0f, found), 0);
}

}  // namespace

namespace {

using engine::GameObject;

/// Each kind of volume, scaled and offset, stops a downward ray at its top surface.
TEST_F(PhysicsTest, EveryVolumeKindStopsARayAtItsScaledSurface) {
    struct Case {
        const char* name;
        std::function<void(GameObject&)> build;
        glm::vec3 scale;
        float top;  // expected world height of the surface under the ray (object at the origin)
    };
    // The expected tops combine size, centre and scale. The sphere has 0.75 * 2 = 1.5, the scaled
    // box 0.5 * 3 = 1.5, the offset box 1 + 0.5 = 1.5. A capsule's height counts its caps, so 3
    // gives 1.5 when upright, while along X (direction 0) its radius of 0.5 decides. The unit cube
    // mesh scaled by 4 in y tops out at 2.
    const std::vector<Case> cases = {
        {"box", [](GameObject& o) { o.AddComponent<engine::BoxCollider>()->size = {1, 2, 1}; }, {1, 1, 1}, 1.0f},
        {"scaled box", [](GameObject& o) { o.AddComponent<engine::BoxCollider>(); }, {1, 3, 1}, 1.5f},
        {"offset box",
         [](GameObject& o) {
             auto* b = o.AddComponent<engine::BoxCollider>();
             b->center = {0, 1, 0};
         },
         {1, 1, 1}, 1.5f},
        {"sphere", [](GameObject& o) { o.AddComponent<engine::SphereCollider>()->radius = 0.75f; }, {2, 2, 2}, 1.5f},
        {"upright capsule",
         [](GameObject& o) {
             auto* c = o.AddComponent<engine::CapsuleCollider>();
             c->height = 3;
         },
         {1, 1, 1}, 1.5f},
        {"lying capsule",
         [](GameObject& o) {
             auto* c = o.AddComponent<engine::CapsuleCollider>();
             c->height = 3;
             c->direction = 0;
         },
         {1, 1, 1}, 0.5f},
        {"mesh",
         [](GameObject& o) { o.AddComponent<engine::MeshCollider>()->SetSharedMesh(engine::Mesh::Cube()); },
         {2, 4, 2}, 2.0f},
        {"convex hull on a body",
         [](GameObject& o) {
             o.AddComponent<engine::ConvexHullCollider>()->SetSharedMesh(engine::Mesh::Cube());
             o.AddComponent<engine::Rigidbody>()->isKinematic = true;
         },
         {1, 1, 1}, 0.5f},
    };
    for (const Case& c : cases) {
        GameObject* o = GameObject::Create(c.name);
        o->transform.SetLocalScale(c.scale);
        c.build(*o);
        // The build functions change fields after adding the component, and no step runs before
        // the ray, so the shape is rebuilt here by hand.
        o->GetComponent<engine::Collider>()->Refresh();
        RaycastHit hit;
        // The ray runs slightly off the centre line, which lowers the hit on curved shapes a
        // little. On the sphere of radius 1.5 it lands at sqrt(2.25 - 0.005), about 1.498, well
        // within the tolerance of 0.02.
        ASSERT_TRUE(Physics::Raycast({0.05f, 10, 0.05f}, {0, -1, 0}, hit)) << c.name;
        EXPECT_EQ(hit.gameObject(), o) << c.name;
        EXPECT_NEAR(hit.point.y, c.top, 0.02f) << c.name;
        EXPECT_NEAR(hit.normal.y, 1, 0.05f) << c.name;
        // The next case is built at the same spot, so the old object has to be gone by then; the
        // frame after Destroy() sees to that.
        engine::Object::Destroy(o);
        engine.Step(0.001f);
    }
}

/// A sphere finds each kind of volume, turned, scaled and offset, exactly where it reaches it: a
/// probe just inside and just outside each surface (a box's edges rounded by its margin, as
/// Bullet's contact test has them). The object stands away from the origin, turned about y.
TEST_F(PhysicsTest, ASphereOverlapFindsEveryVolumeKindWhereItsSurfaceIs) {
    // One sphere to try against the volume, with the answer expected. Probes come mostly in pairs,
    // one just reaching the surface and one just missing it.
    struct Probe {
        glm::vec3 at;  // in the object's frame (before its turn and placing)
        float radius;
        bool touches;
    };
    struct Case {
        const char* name;
        std::function<void(GameObject&)> build;
        glm::vec3 scale;
        float turnDegrees;
        std::vector<Probe> probes;
    };
    // Each probe's reach can be worked out by hand. The first box's top is at 0.5: a radius of
    // 0.25 reaches down to 0.45 from 0.7 but to 0.55 from 0.8. Its vertical edge is at (1, 1) in x
    // and z: from 1.05 the gap is about 0.07, from 1.15 about 0.21, against a radius of 0.2.
    // Scaling moves the centre too: the box at y 1 scaled by 3 is centred at 3 and spans 1.5 to
    // 4.5, so 1.3 + 0.3 touches and 1.1 + 0.3 does not.
    const std::vector<Case> cases = {
        {"box by its face, edge and inside",
         [](GameObject& o) { o.AddComponent<engine::BoxCollider>()->size = {2, 1, 2}; }, {1, 1, 1}, 45,
         {{{0, 0.7f, 0}, 0.25f, true}, {{0, 0.8f, 0}, 0.25f, false}, {{1.05f, 0, 1.05f}, 0.2f, true},
          {{1.15f, 0, 1.15f}, 0.2f, false}, {{0.2f, 0, 0.1f}, 0.1f, true}}},
        {"scaled box off its centre",
         [](GameObject& o) { o.AddComponent<engine::BoxCollider>()->center = {0, 1, 0}; }, {1, 3, 1}, 0,
         {{{0, 1.3f, 0}, 0.3f, true}, {{0, 1.1f, 0}, 0.3f, false}, {{0.9f, 3, 0}, 0.5f, true},
          {{1.1f, 3, 0}, 0.5f, false}}},
        {"scaled sphere",
         [](GameObject& o) { o.AddComponent<engine::SphereCollider>()->radius = 0.5f; }, {2, 2, 2}, 30,
         {{{1.4f, 0, 0}, 0.5f, true}, {{1.6f, 0, 0}, 0.5f, false}, {{0, -1.1f, 0.3f}, 0.2f, true}}},
        {"lying capsule by its side and its cap",
         [](GameObject& o) {
             auto* c = o.AddComponent<engine::CapsuleCollider>();
             c->height = 3;
             c->direction = 0;
         },
         {1, 1, 1}, 60,
         {{{1.8f, 0, 0}, 0.4f, true}, {{2.0f, 0, 0}, 0.4f, false}, {{0, 0, 0.8f}, 0.4f, true},
          {{0, 0, 1.0f}, 0.4f, false}}},
        {"mesh",
         [](GameObject& o) { o.AddComponent<engine::MeshCollider>()->SetSharedMesh(engine::Mesh::Cube()); },
         {2, 4, 2}, 20, {{{0, 2.3f, 0}, 0.5f, true}, {{0, 2.8f, 0}, 0.5f, false}}},
        {"convex hull on a body",
         [](GameObject& o) {
             o.AddComponent<engine::ConvexHullCollider>()->SetSharedMesh(engine::Mesh::Cube());
             o.AddComponent<engine::Rigidbody>()->isKinematic = true;
         },
         {1, 1, 1}, 0, {{{0.9f, 0, 0}, 0.5f, true}, {{1.2f, 0, 0}, 0.5f, false}}},
    };
    // Away from the origin, so that a volume left at the origin, or turned about it instead of
    // about its own centre, would fail the probes.
    const glm::vec3 place{3, 1, -2};
    for (const Case& c : cases) {
        GameObject* o = GameObject::Create(c.name);
        o->transform.SetPosition(place);
        const glm::quat turn = glm::angleAxis(glm::radians(c.turnDegrees), glm::vec3(0, 1, 0));
        o->transform.SetRotation(turn);
        o->transform.SetLocalScale(c.scale);
        c.build(*o);
        o->GetComponent<engine::Collider>()->Refresh();
        std::vector<Collider*> found;
        for (const Probe& p : c.probes) {
            // The probe is turned and placed like the object but not scaled, so its offsets are in
            // world units. For the lying capsule, (1.8, 0, 0) turned by 60 degrees becomes about
            // (0.9, 0, -1.56), and the world point is (3.9, 1, -3.56).
            const glm::vec3 at = place + turn * p.at;
            Physics::OverlapSphere(at, p.radius, found);
            // The vector is shared by all probes of a case, so this relies on OverlapSphere
            // replacing what the previous probe left in it. A touch means exactly one collider,
            // belonging to this object.
            const bool touches = found.size() == 1 && &found[0]->gameObject() == o;
            EXPECT_EQ(touches, p.touches) << c.name << ": radius " << p.radius << " at " << p.at.x << ", " << p.at.y
                                          << ", " << p.at.z << " (found " << found.size() << ")";
        }
        engine::Object::Destroy(o);
        engine.Step(0.001f);
    }
}

/// A volume's shape edited in code (no Refresh) is rebuilt by the next physics step.
TEST_F(PhysicsTest, AVolumeEditedInCodeTakesItsNewShapeAtTheNextStep) {
    // A volume, a change to it, and the height of its top before and after. The change goes
    // through plain fields or the mesh filter, and the loop never calls Refresh().
    struct Case {
        const char* name;
        std::function<void(GameObject&)> build, edit;
        float before, after;  // world height of the top under the ray (object at the origin)
    };
    // Scales a copy, leaving the mesh that Cube() hands out as it was for other users. Half an
    // edge grows from 0.5 to 1.5, the height expected after the edit.
    auto bigCube = [] {
        auto mesh = std::make_shared<engine::Mesh>(*engine::Mesh::Cube());
        for (glm::vec3& v : mesh->vertices) v *= 3.0f;
        return mesh;
    };
    // The heights before the edit rest on the components' defaults: a unit box, a sphere of radius
    // 0.5 and a capsule of height 2. In the mesh filter case the collider is given no mesh of its
    // own, so it must follow the filter, first to the unit cube and then to the bigger one.
    const std::vector<Case> cases = {
        {"box size", [](GameObject& o) { o.AddComponent<engine::BoxCollider>(); },
         [](GameObject& o) { o.GetComponent<engine::BoxCollider>()->size = {1, 4, 1}; }, 0.5f, 2.0f},
        {"sphere radius", [](GameObject& o) { o.AddComponent<engine::SphereCollider>(); },
         [](GameObject& o) { o.GetComponent<engine::SphereCollider>()->radius = 1.5f; }, 0.5f, 1.5f},
        {"capsule height", [](GameObject& o) { o.AddComponent<engine::CapsuleCollider>(); },
         [](GameObject& o) { o.GetComponent<engine::CapsuleCollider>()->height = 5; }, 1.0f, 2.5f},
        {"centre", [](GameObject& o) { o.AddComponent<engine::BoxCollider>(); },
         [](GameObject& o) { o.GetComponent<engine::BoxCollider>()->center = {0, 1, 0}; }, 0.5f, 1.5f},
        {"mesh of the mesh filter",
         [](GameObject& o) {
             o.AddComponent<engine::MeshFilter>()->SetMesh(engine::Mesh::Cube());
             o.AddComponent<engine::MeshCollider>();
         },
         [&](GameObject& o) { o.GetComponent<engine::MeshFilter>()->SetMesh(bigCube()); }, 0.5f, 1.5f},
        {"sphere on a kinematic body",
         [](GameObject& o) {
             o.AddComponent<engine::SphereCollider>();
             o.AddComponent<engine::Rigidbody>()->isKinematic = true;
         },
         [](GameObject& o) { o.GetComponent<engine::SphereCollider>()->radius = 1.5f; }, 0.5f, 1.5f},
    };
    // Height of the object's surface under a downward ray near the origin. A miss, or a hit on
    // some other object, gives -100, far from any expected height, so the comparison fails
    // visibly.
    auto top = [](GameObject* o) {
        RaycastHit hit;
        if (!Physics::Raycast({0.05f, 10, 0.05f}, {0, -1, 0}, hit) || hit.gameObject() != o) return -100.0f;
        return hit.point.y;
    };
    for (const Case& c : cases) {
        GameObject* o = GameObject::Create(c.name);
        c.build(*o);
        // The first step takes in what the build function set after adding the component; the one
        // after the edit has to notice that the fields differ from the shape it built.
        Steps(1);
        EXPECT_NEAR(top(o), c.before, 0.02f) << c.name;
        c.edit(*o);
        Steps(1);
        EXPECT_NEAR(top(o), c.after, 0.02f) << c.name;
        engine::Object::Destroy(o);
        engine.Step(0.001f);
    }
}

/// A volume that stood still for some steps (asleep, if it has a body) and is then moved, scaled or
/// resized is found as it is now: by a query in the next frame and after the next step.
TEST_F(PhysicsTest, AVolumeLeftAloneForStepsStillFollowsItsTransformAndShape) {
    struct Case {
        const char* name;
        std::function<GameObject*()> build;  // the volume's object, at the origin
        std::function<void(GameObject&)> edit;
        glm::vec3 at;  // where the top is looked for after the edit
        float top;     // its world height there
    };
    // Adds a body without gravity, so that it rests at the origin through the steps and its top
    // stays at 0.5 until the edit.
    auto sleeper = [](GameObject& o) {
        auto* rb = o.AddComponent<engine::Rigidbody>();
        rb->useGravity = false;
        return rb;
    };
    // A unit box under a parent. Passing false to SetParent keeps the local place rather than the
    // world one; the box is then put at the world origin. With the parent at the origin as well,
    // as in the cases below, its local position is zero.
    auto child = [](const char* name, glm::vec3 parentAt) {
        GameObject* parent = GameObject::Create(std::string(name) + " parent");
        parent->transform.SetPosition(parentAt);
        GameObject* o = GameObject::Create(name);
        o->transform.SetParent(&parent->transform, false);
        o->transform.SetPosition({0, 0, 0});
        o->AddComponent<engine::BoxCollider>();
        return o;
    };
    // The edits reach the volume directly or through a parent. Scaling the parent by 4 lifts the
    // top from 0.5 to 2. Re-parenting with a local position of zero carries the box to the new
    // parent at (20, 1, 0), so its top is at 1 + 0.5 = 1.5 there.
    const std::vector<Case> cases = {
        {"sleeping body moved by its transform",
         [&] {
             GameObject* o = GameObject::Create("sleeper");
             o->AddComponent<engine::BoxCollider>();
             sleeper(*o);
             return o;
         },
         [](GameObject& o) { o.transform.SetPosition({20, 0, 0}); }, {20, 0, 0}, 0.5f},
        {"sleeping body's box resized",
         [&] {
             GameObject* o = GameObject::Create("sleeper");
             o->AddComponent<engine::BoxCollider>();
             sleeper(*o);
             return o;
         },
         [](GameObject& o) { o.GetComponent<engine::BoxCollider>()->size = {1, 4, 1}; }, {0, 0, 0}, 2.0f},
        {"static box resized",
         [] {
             GameObject* o = GameObject::Create("box");
             o->AddComponent<engine::BoxCollider>();
             return o;
         },
         [](GameObject& o) { o.GetComponent<engine::BoxCollider>()->size = {1, 4, 1}; }, {0, 0, 0}, 2.0f},
        {"child moved by its parent", [&] { return child("child", {0, 0, 0}); },
         [](GameObject& o) { o.transform.Parent()->SetPosition({20, 0, 0}); }, {20, 0, 0}, 0.5f},
        {"child scaled by its parent", [&] { return child("child", {0, 0, 0}); },
         [](GameObject& o) { o.transform.Parent()->SetLocalScale(glm::vec3(4)); }, {0, 0, 0}, 2.0f},
        {"re-parented, keeping its local place", [&] { return child("child", {0, 0, 0}); },
         [](GameObject& o) {
             GameObject* other = GameObject::Create("other parent");
             other->transform.SetPosition({20, 1, 0});
             o.transform.SetParent(&other->transform, false);
         },
         {20, 0, 0}, 1.5f},
    };
    auto top = [](GameObject* o, glm::vec3 at) {
        RaycastHit hit;
        if (!Physics::Raycast(at + glm::vec3(0.05f, 10, 0.05f), {0, -1, 0}, hit) || hit.gameObject() != o) return -100.0f;
        return hit.point.y;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* o = c.build();
        // The body gets one step before it is put to sleep. The five steps that follow leave the
        // volume untouched long enough for anything that skips unchanged volumes to settle.
        if (auto* rb = o->GetComponent<engine::Rigidbody>()) {
            Steps(1);
            rb->Sleep();
        }
        Steps(5);
        if (auto* rb = o->GetComponent<engine::Rigidbody>()) {
            // Without this check the case could pass with an awake body and prove nothing about
            // sleeping ones.
            ASSERT_TRUE(rb->IsSleeping());
        }
        ASSERT_NEAR(top(o, {0, 0, 0}), 0.5f, 0.02f);
        c.edit(*o);
        engine.Step(0.001f);  // a frame without a physics step: the query brings the volume up to date
        EXPECT_NEAR(top(o, c.at), c.top, 0.02f) << "queried in the next frame";
        Steps(1);
        EXPECT_NEAR(top(o, c.at), c.top, 0.02f) << "after the next step";
        // Applies to the cases that move the volume. An exact comparison is fine, because -100 is
        // the literal that top() returns when it does not find the object.
        if (c.at != glm::vec3(0)) {
            EXPECT_EQ(top(o, {0, 0, 0}), -100.0f) << "nothing left where it stood";
        }
        // Destroying the parent takes the child with it; destroying just the child would leave the
        // parent behind for the next case.
        GameObject* parent = o->transform.Parent() ? &o->transform.Parent()->gameObject() : nullptr;
        engine::Object::Destroy(parent ? parent : o);
        engine.Step(0.001f);
    }
}

/// Rays against turned, offset and scaled volumes: where they enter, the surface normal there, and
/// nothing for a ray that passes beside or starts inside. Nearest-hit and every-hit queries agree.
TEST_F(PhysicsTest, ARayEntersTurnedAndOffsetVolumesAtTheirSurface) {
    // A volume and a ray along +Z, with the entry point given as a distance from the ray's start.
    // The normal is compared only when a hit is expected.
    struct Case {
        const char* name;
        std::function<void(GameObject&)> build;
        float turnY;  // degrees about Y
        glm::vec3 from;
        float distance;  // along +Z; negative: no hit
        glm::vec3 normal;
    };
    auto box = [](GameObject& o) { o.AddComponent<engine::BoxCollider>()->size = glm::vec3(2); };
    // The scale of 2 turns the radius of 0.5 into 1, so the sphere's rows can be read against a
    // unit sphere.
    auto sphere = [](GameObject& o) {
        o.transform.SetLocalScale(glm::vec3(2));
        o.AddComponent<engine::SphereCollider>()->radius = 0.5f;
    };
    // Height 4 with radius 0.5 leaves a straight part from y -1.5 to 1.5, with the cap centres at
    // its ends and the tips at 2.
    auto upright = [](GameObject& o) {
        auto* c = o.AddComponent<engine::CapsuleCollider>();
        c->height = 4;
        c->radius = 0.5f;
    };
    auto alongZ = [](GameObject& o) {
        auto* c = o.AddComponent<engine::CapsuleCollider>();
        c->height = 3;
        c->radius = 0.5f;
        c->direction = 2;
    };
    auto offsetBox = [](GameObject& o) { o.AddComponent<engine::BoxCollider>()->center = {0, 0, 1}; };
    // Component of the unit normal of a face turned by 45 degrees, about 0.707.
    const float s = std::sqrt(0.5f);
    // Turned by 45 degrees, the box has its edge at z -1.414; at x 0.5 its face is at -0.914, so
    // the ray enters after about 4.086. It passes at x 1.5, beyond 1.414. On the unit sphere x 0.6
    // gives z -0.8, a distance of 4.2 and the normal (0.6, 0, -0.8). The capsule's cap, hit 0.3
    // above its centre at 1.5, curves back to z -0.4, hence 4.6. The offset box's centre (0, 0, 1)
    // turns by 90 degrees to (1, 0, 0), right before its ray.
    const std::vector<Case> cases = {
        {"box turned onto its edge", box, 45, {0.5f, 0, -5}, 5 - (std::sqrt(2.0f) - 0.5f), {s, 0, -s}},
        {"box from inside", box, 45, {0.2f, 0.1f, 0}, -1, {}},
        {"box passed beside", box, 45, {1.5f, 0, -5}, -1, {}},
        {"scaled sphere off centre", sphere, 0, {0.6f, 0, -5}, 4.2f, {0.6f, 0, -0.8f}},
        {"sphere passed beside", sphere, 0, {1.1f, 0, -5}, -1, {}},
        {"sphere from inside", sphere, 0, {0.3f, 0, 0.2f}, -1, {}},
        {"capsule side", upright, 30, {0.3f, 1.2f, -5}, 4.6f, {0.6f, 0, -0.8f}},
        {"capsule cap", upright, 30, {0, 1.8f, -5}, 4.6f, {0, 0.6f, -0.8f}},
        {"capsule above its cap", upright, 0, {0, 2.1f, -5}, -1, {}},
        {"capsule from inside", upright, 0, {0, 1.6f, 0}, -1, {}},
        {"capsule along its axis", alongZ, 0, {0.1f, 0, -5}, 5 - 1 - std::sqrt(0.25f - 0.01f), {0.2f, 0, -std::sqrt(0.96f)}},
        {"offset box on a turned object", offsetBox, 90, {1, 0, -5}, 4.5f, {0, 0, -1}},
    };
    std::vector<RaycastHit> hits;
    for (const Case& c : cases) {
        GameObject* o = GameObject::Create(c.name);
        o->transform.SetRotation(glm::angleAxis(glm::radians(c.turnY), glm::vec3(0, 1, 0)));
        c.build(*o);
        o->GetComponent<engine::Collider>()->Refresh();
        RaycastHit hit;
        const bool found = Physics::Raycast(c.from, {0, 0, 1}, hit, 20);
        // There is one volume in the scene, so the every-hit query must return one hit exactly
        // when the nearest-hit query finds something.
        EXPECT_EQ(Physics::RaycastAll(c.from, {0, 0, 1}, hits, 20), found ? 1 : 0) << c.name;
        EXPECT_EQ(found, c.distance >= 0) << c.name;
        // A disagreement has been reported by the checks above; this guard keeps the detail checks
        // from using an unset hit or reading hits[0] from an empty vector.
        if (found && c.distance >= 0 && !hits.empty()) {
            EXPECT_NEAR(hit.distance, c.distance, 2e-3f) << c.name;
            EXPECT_NEAR(glm::distance(hit.point, c.from + glm::vec3(0, 0, c.distance)), 0, 2e-3f) << c.name;
            EXPECT_NEAR(glm::distance(hit.normal, c.normal), 0, 2e-3f) << c.name;
            EXPECT_NEAR(hits[0].distance, hit.distance, 1e-4f) << c.name;
            EXPECT_NEAR(glm::distance(hits[0].normal, hit.normal), 0, 1e-4f) << c.name;
        }
        engine::Object::Destroy(o);
        engine.Step(0.001f);
    }
}

TEST_F(PhysicsTest, ADynamicBodyPlacedByItsTransformIsFoundThere) {
    GameObject* ball = Ball("ball", {0, 0, 0});
    // Without gravity the ball keeps the height it is given, so the later rays and the position
    // check see the effect of the placement alone.
    ball->GetComponent<engine::Rigidbody>()->useGravity = false;
    Steps(2);
    // Physics also moves a dynamic body's transform. The step after this must take the new
    // position into the body, not write the body's old one back over it; the last ray checks that
    // nothing stayed at the origin.
    ball->transform.SetPosition({20, 0, 0});
    Steps(1);
    EXPECT_NEAR(ball->transform.Position().x, 20, 1e-4f);
    EXPECT_TRUE(Physics::Raycast({20, 5, 0}, {0, -1, 0}));
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}));
}

}  // namespace
