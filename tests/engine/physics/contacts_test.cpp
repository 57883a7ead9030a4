/*
 * Moves volumes and bodies into and out of contact and compares the callbacks they receive with
 * the expected ones. ContactLog components write into one shared journal, and TakeContacts empties
 * it, so each check covers only what happened since the previous take. The logs also check each
 * callback against the contact protocol, so a test can fail during its steps. Other tests look at
 * where a body comes to rest, or at which objects are still active, instead of at the journal.
 */
#include "tests/engine/physics/PhysicsFixture.h"

#include "engine/physics/MeshCollider.h"

#include <algorithm>

using engine::GameObject;
using engine::Physics;
using test::ContactLog;
using test::PhysicsTest;
using test::TakeContacts;
using Events = std::vector<std::string>;

/// The contacts of this step, in name order: which side hears first is not part of the contract.
Events Sorted(Events e) {
    // The argument is a copy, so expected lists must be written in string order:
    // "a:CollisionEnter" before "a:TriggerEnter", and both before "ground:".
    std::sort(e.begin(), e.end());
    return e;
}

namespace {

class Contacts : public PhysicsTest {};

TEST_F(Contacts, ATriggerReportsEnterOnceToBothSidesAndExitWhenLeft) {
    GameObject* zone = Box("zone", {0, 0, 0}, glm::vec3(2));
    zone->GetComponent<engine::BoxCollider>()->isTrigger = true;
    zone->AddComponent<ContactLog>();
    GameObject* mover = Box("mover", {0, 0, 5});
    // A kinematic body is not pulled down by gravity, so the mover stays where SetPosition puts
    // it.
    mover->AddComponent<engine::Rigidbody>()->isKinematic = true;
    mover->AddComponent<ContactLog>();

    Steps(3);
    EXPECT_TRUE(TakeContacts().empty());
    // The mover now spans z 0 to 1, inside the zone's -1 to 1. Five steps of overlap must still
    // give a single enter on each side.
    mover->transform.SetPosition({0, 0, 0.5f});
    Steps(5);
    EXPECT_EQ(Sorted(TakeContacts()), (Events{"mover:TriggerEnter:zone", "zone:TriggerEnter:mover"}));
    mover->transform.SetPosition({0, 0, 8});
    Steps(2);
    EXPECT_EQ(Sorted(TakeContacts()), (Events{"mover:TriggerExit:zone", "zone:TriggerExit:mover"}));
}

TEST_F(Contacts, ATriggerRebuiltWhileSomethingIsInsideDoesNotReportItAgain) {
    GameObject* zone = Box("zone", {0, 0, 0}, glm::vec3(2));
    auto* volume = zone->GetComponent<engine::BoxCollider>();
    volume->isTrigger = true;
    zone->AddComponent<ContactLog>();
    GameObject* mover = Box("mover", {0, 0, 0.5f});
    mover->AddComponent<engine::Rigidbody>()->isKinematic = true;
    mover->AddComponent<ContactLog>();
    Steps(3);
    // One enter for each side.
    EXPECT_EQ(TakeContacts().size(), 2u);
    // The zone grows around the mover, so the overlap is never broken. The volume is rebuilt
    // twice, once through the changed size and once through Refresh, and neither may give an exit
    // or a second enter.
    volume->size = glm::vec3(3);  // rebuilt by the next step
    Steps(3);
    volume->Refresh();
    Steps(3);
    EXPECT_TRUE(TakeContacts().empty()) << "the mover never left";
}

TEST_F(Contacts, AStaticVolumeMovedIntoATriggerIsReported) {
    GameObject* zone = Box("zone", {0, 0, 0}, glm::vec3(2));
    zone->GetComponent<engine::BoxCollider>()->isTrigger = true;
    zone->AddComponent<ContactLog>();
    // The wall spans z 0.7 to 1.7 and reaches 0.3 into the zone. Neither object has a Rigidbody,
    // and only the zone carries a log, hence the single event.
    Box("wall", {0, 0, 1.2f});
    Steps(1);
    EXPECT_EQ(TakeContacts(), (Events{"zone:TriggerEnter:wall"}));
}

TEST_F(Contacts, AFallingBodyReportsOneCollisionWithItsImpactSpeedToBothObjects) {
    GameObject* ground = Box("ground", {0, -0.5f, 0}, {20, 1, 20});
    ground->AddComponent<ContactLog>();
    GameObject* ball = Ball("ball", {0, 3, 0});
    auto* log = ball->AddComponent<ContactLog>();
    // The fall takes about 0.7 s of these 2.4 s; the rest is for settling, during which the
    // lasting contact must not be reported again.
    Steps(120);
    EXPECT_EQ(Sorted(TakeContacts()), (Events{"ball:CollisionEnter:ground", "ground:CollisionEnter:ball"}));
    ASSERT_EQ(log->collisions.size(), 1u);
    const engine::Collision& c = log->collisions[0];
    EXPECT_EQ(c.gameObject, ground);
    // The ground has a collider but no Rigidbody.
    EXPECT_EQ(c.rigidbody, nullptr);
    // Free fall from 2.5 m to the ground: about sqrt(2 g h) = 7 m/s downwards, before any bounce.
    EXPECT_NEAR(c.relativeVelocity.y, -7.0f, 0.5f);
    ASSERT_GE(c.contactCount, 1);
    EXPECT_NEAR(c.GetContact(0).point.y, 0.0f, 0.1f);
    EXPECT_GT(c.GetContact(0).normal.y, 0.9f) << "points from the ground towards the ball";
    EXPECT_NEAR(ball->transform.Position().y, 0.5f, 0.05f) << "the ball rests on the ground";
}

/// Contacts of sleeping bodies hold while other bodies move, while everything sleeps and when the
/// sleepers wake: each contact begins once, and a trigger keeps a sleeping body inside it.
TEST_F(Contacts, AContactBeginsOnceWhateverSleepsAndWakesAroundIt) {
    Box("ground", {0, -0.5f, 0}, {20, 1, 20})->AddComponent<ContactLog>();
    // The zone spans y 0.1 to 2.1. Ball a starts inside it and still overlaps it at rest, where it
    // spans 0 to 1, so no exit is due.
    GameObject* zone = Box("zone", {0, 1.1f, 0}, glm::vec3(2));  // clear of the ground
    zone->GetComponent<engine::BoxCollider>()->isTrigger = true;
    zone->GetComponent<engine::BoxCollider>()->Refresh();
    GameObject* a = Ball("a", {0, 1, 0});
    a->AddComponent<ContactLog>();
    auto untilAsleep = [&](GameObject* o) {
        // The limit of 500 steps, ten seconds, makes a body that never sleeps fail the assertion
        // instead of hanging the test.
        for (int i = 0; i < 500 && !o->GetComponent<engine::Rigidbody>()->IsSleeping(); ++i) Steps(1);
        return o->GetComponent<engine::Rigidbody>()->IsSleeping();
    };
    ASSERT_TRUE(untilAsleep(a));
    EXPECT_EQ(Sorted(TakeContacts()), (Events{"a:CollisionEnter:ground", "a:TriggerEnter:zone", "ground:CollisionEnter:a"}));

    // At x 5 this ball is outside the zone and clear of a, so its fall and landing should add only
    // its own contact with the ground.
    GameObject* b = Ball("b", {5, 2, 0});
    b->AddComponent<ContactLog>();
    ASSERT_TRUE(untilAsleep(b));
    Steps(20);  // everything asleep
    EXPECT_EQ(Sorted(TakeContacts()), (Events{"b:CollisionEnter:ground", "ground:CollisionEnter:b"}));

    a->GetComponent<engine::Rigidbody>()->WakeUp();
    b->GetComponent<engine::Rigidbody>()->WakeUp();
    Steps(20);
    // Waking resumes contacts that already exist, so nothing begins or ends.
    EXPECT_TRUE(TakeContacts().empty());

    // A ball dropped on a sleeping one wakes it; the sleeper's own contacts go on.
    ASSERT_TRUE(untilAsleep(a));
    // The gap to the top of a is 1 m, which takes about 0.45 s or 23 steps to fall, so 30 steps
    // include the hit.
    GameObject* c = Ball("c", {0, 2.5f, 0});
    c->AddComponent<ContactLog>();
    Steps(30);
    const Events events = TakeContacts();
    // Single events are counted because c also falls into the zone, which adds entries that do not
    // matter here.
    EXPECT_EQ(std::count(events.begin(), events.end(), "c:CollisionEnter:a"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "a:CollisionEnter:ground"), 0);
    EXPECT_EQ(std::count(events.begin(), events.end(), "a:TriggerExit:zone"), 0);
}

TEST_F(Contacts, TheLayerMatrixLetsALayerPassThroughItself) {
    Physics::IgnoreLayerCollision(8, 8);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(8, 8));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 0));
    GameObject* floor = Box("floor", {0, -0.5f, 0}, {20, 1, 20}, 8);
    GameObject* same = Ball("same", {0, 2, 0});
    // Ball has no layer parameter, so the layer is set afterwards, before the first step.
    same->layer = 8;
    GameObject* other = Ball("other", {5, 2, 0});
    (void)floor;
    Steps(100);
    // Two seconds of free fall lead far below the floor, whose underside is at -1.
    EXPECT_LT(same->transform.Position().y, -2.0f) << "fell through the floor of its own layer";
    EXPECT_NEAR(other->transform.Position().y, 0.5f, 0.05f);

    // Passing false makes the layer collide with itself again.
    Physics::IgnoreLayerCollision(8, 8, false);
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 8));
}

TEST_F(Contacts, ABodyLandsOnAStaticCollisionMesh) {
    auto* ground = GameObject::Create("ground");
    // Both triangles are wound so that their right-hand normals point up, towards the falling
    // ball.
    auto* mesh = ground->AddComponent<engine::MeshCollider>();
    // Two triangles of a 20 x 20 floor at height 0.
    mesh->SetSharedMesh(engine::Mesh::Make({{-10, 0, -10}, {-10, 0, 10}, {10, 0, 10}, {10, 0, -10}}, {0, 1, 2, 0, 2, 3}));
    // With x equal to z the ball comes down on the diagonal shared by the two triangles, so it
    // also checks that the seam holds.
    GameObject* ball = Ball("ball", {1, 2, 1});
    Steps(100);
    EXPECT_NEAR(ball->transform.Position().y, 0.5f, 0.05f);
}

TEST_F(Contacts, AHandlerMayDeactivateAndCreateObjectsDuringDelivery) {
    struct Breaker : engine::Component {
        void OnCollisionEnter(const engine::Collision& c) override {
            // The receiver is the ground, so this switches off the ball that hit it while the
            // contact is still being delivered. The object created next brings a new volume and
            // body into the world during that same delivery.
            c.gameObject->SetActive(false);
            auto* spawned = GameObject::Create("spawned");
            spawned->AddComponent<engine::BoxCollider>();
            spawned->AddComponent<engine::Rigidbody>();
        }
    };
    Box("ground", {0, -0.5f, 0}, {20, 1, 20})->AddComponent<Breaker>();
    GameObject* ball = Ball("ball", {0, 1, 0});
    // The ball falls 0.5 m in about 16 steps; the remaining ones show that stepping goes on after
    // the handler's changes.
    Steps(60);
    EXPECT_NE(GameObject::Find("/spawned"), nullptr);
    EXPECT_FALSE(ball->ActiveSelf());
    // The handler's own object must stay active, since only the other side was switched off.
    EXPECT_TRUE(GameObject::Find("/ground")->ActiveSelf());
}

}  // namespace
