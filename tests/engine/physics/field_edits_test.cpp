// Fields of volumes and bodies edited at run time, by code or through the field table (as scene
// files and scenario steps write them), on a body that sleeps: Bullet follows every one.

#include "tests/engine/physics/PhysicsFixture.h"

#include "engine/physics/CapsuleCollider.h"

#include <functional>

using engine::Collider;
using engine::ForceMode;
using engine::GameObject;
using engine::Physics;
using engine::QueryTriggerInteraction;
using engine::RaycastHit;
using engine::Rigidbody;
using engine::Value;
using test::PhysicsTest;

namespace {

/// Field values as a scene file holds them; no references to resolve.
struct NoScene final : engine::ReadContext {
    // Both lookups succeed with a null object, which is enough because the values written here are
    // numbers, flags and vectors.
    engine::Result<engine::Object*> ResolveObject(const std::string&) override { return nullptr; }
    engine::Result<engine::Object*> ResolveComponent(const std::string&, bool (*)(engine::Object*)) override { return nullptr; }
};

/// Writes one field through its type's field table, the way the scene loader and scenarios do.
void WriteThroughTable(engine::Component& c, const engine::TypeFields& fields, const char* name, const Value& value) {
    // The table must belong to the component's own type, since the field's address is taken from
    // it. A failed assertion leaves only this helper, and the calling test runs on.
    const engine::FieldInfo* field = fields.FindField(name);
    ASSERT_NE(field, nullptr) << name;
    NoScene ctx;
    const engine::Status read = field->type.Read(field->Address(&c), value, ctx);
    ASSERT_TRUE(read) << name << ": " << read.Message();
}

// A vector field is written as an array of three numbers, in the order x, y, z.
Value Vec(float x, float y, float z) { return Value::Array{Value(x), Value(y), Value(z)}; }

// Every case runs once per writer on a fresh object, so both ways of editing have to give the same
// result.
enum class Writer { Code, FieldTable };
const char* NameOf(Writer w) { return w == Writer::Code ? "written in code" : "written through the field table"; }

// Steps is made public because the checks receive a FieldEdits reference, and a test class derived
// from it may not call a protected member through a reference to its base.
class FieldEdits : public PhysicsTest {
public:
    using PhysicsTest::Steps;  // for the cases' checks

protected:
    /// Distance along a ray that leaves triggers out; -1 when it meets nothing.
    static float RayDistance(glm::vec3 from, glm::vec3 dir) {
        RaycastHit hit;
        // Searches 100 units on all layers. A hit distance is never negative, so -1 cannot be
        // mistaken for one.
        if (!Physics::Raycast(from, dir, hit, 100, ~0u, QueryTriggerInteraction::Ignore)) return -1;
        return hit.distance;
    }
    // Stops as soon as the body sleeps and fails after the given number of steps. The failure ends
    // this helper, not the test that called it.
    void SettleAsleep(Rigidbody& rb, int most) {
        for (int i = 0; i < most && !rb.IsSleeping(); ++i) Steps(1);
        ASSERT_TRUE(rb.IsSleeping());
    }
};

TEST_F(FieldEdits, EveryShapeFieldEditedOnASleepingBodyReshapesItsVolume) {
    struct Case {
        const char* name;
        std::function<Collider*(GameObject&)> add;
        // Receives the volume that the same row's add made, which is what makes the casts to the
        // concrete type valid.
        std::function<void(Collider&)> edit;
        // A function instead of a table, picked per row to match the type of the volume.
        const engine::TypeFields& (*fields)();
        const char* field;
        Value value;
        glm::vec3 from, dir;
        float distance;  // along the ray after the edit; -1: it meets nothing
    };
    using engine::BoxCollider;
    using engine::CapsuleCollider;
    using engine::SphereCollider;
    auto box = [](GameObject& o) -> Collider* { return o.AddComponent<BoxCollider>(); };
    auto sphere = [](GameObject& o) -> Collider* { return o.AddComponent<SphereCollider>(); };
    auto capsule = [](GameObject& o) -> Collider* { return o.AddComponent<CapsuleCollider>(); };
    const glm::vec3 above{0, 5, 0}, down{0, -1, 0}, side{5, 0, 0}, left{-1, 0, 0};
    // Each distance is the ray's start minus the edited surface. A box 4 high has its top at 2, so
    // a ray from y = 5 travels 3; moved up by 1, the unit box ends at 1.5, which leaves 3.5. The
    // moved sphere is looked for at z = 2, where there was nothing before. The sideways rays start
    // at x = 5 and meet a capsule that reaches x = 1, so they travel 4.
    const Case cases[] = {
        {"box size", box, [](Collider& c) { static_cast<BoxCollider&>(c).size = {1, 4, 1}; },
         &engine::FieldsOf<BoxCollider>, "size", Vec(1, 4, 1), above, down, 3},
        {"box centre", box, [](Collider& c) { c.center = {0, 1, 0}; },
         &engine::FieldsOf<BoxCollider>, "center", Vec(0, 1, 0), above, down, 3.5f},
        {"box made a trigger", box, [](Collider& c) { c.isTrigger = true; },
         &engine::FieldsOf<BoxCollider>, "isTrigger", Value(true), above, down, -1},
        {"sphere radius", sphere, [](Collider& c) { static_cast<SphereCollider&>(c).radius = 1.5f; },
         &engine::FieldsOf<SphereCollider>, "radius", Value(1.5f), above, down, 3.5f},
        {"sphere centre", sphere, [](Collider& c) { c.center = {0, 0, 2}; },
         &engine::FieldsOf<SphereCollider>, "center", Vec(0, 0, 2), {0, 5, 2}, down, 4.5f},
        {"capsule height", capsule, [](Collider& c) { static_cast<CapsuleCollider&>(c).height = 5; },
         &engine::FieldsOf<CapsuleCollider>, "height", Value(5), above, down, 2.5f},
        {"capsule radius", capsule, [](Collider& c) { static_cast<CapsuleCollider&>(c).radius = 1; },
         &engine::FieldsOf<CapsuleCollider>, "radius", Value(1), side, left, 4},
        {"capsule direction", capsule, [](Collider& c) { static_cast<CapsuleCollider&>(c).direction = 0; },
         &engine::FieldsOf<CapsuleCollider>, "direction", Value(0), side, left, 4},
    };
    for (const Case& c : cases)
        for (Writer writer : {Writer::Code, Writer::FieldTable}) {
            SCOPED_TRACE(std::string(c.name) + ", " + NameOf(writer));
            GameObject* o = GameObject::Create(c.name);
            Collider* volume = c.add(*o);
            auto* rb = o->AddComponent<Rigidbody>();
            rb->useGravity = false;  // floats where it is, so only the edit moves its surface
            Steps(2);
            // Put to sleep by hand, then stepped once to show that it stays asleep. The edit must
            // take effect without anything else waking the body.
            rb->Sleep();
            Steps(1);
            ASSERT_TRUE(rb->IsSleeping());
            // Guards against a case that would pass without its edit: the unit box, for instance,
            // is met at 4.5 before its size changes and at 3 after.
            ASSERT_NE(RayDistance(c.from, c.dir), c.distance) << "the edit must show";
            if (writer == Writer::Code) c.edit(*volume);
            else WriteThroughTable(*volume, c.fields(), c.field, c.value);
            // Refresh is not called here, unlike in the fixture's Box, so the step itself has to
            // pick up the changed field.
            Steps(1);
            EXPECT_NEAR(RayDistance(c.from, c.dir), c.distance, 1e-3f);
            // All cases build at the origin, so a volume left over would stand in the way of the
            // next case's ray.
            engine::Object::Destroy(o);
            Steps(1);
        }
}

TEST_F(FieldEdits, EveryBodyFieldEditedOnASleepingBodyChangesHowItMoves) {
    struct Case {
        const char* name;
        std::function<void(Rigidbody&)> edit;
        const char* field;
        Value value;
        /// Pushes or lets the body go after the edit and says whether it moved as edited.
        std::function<void(FieldEdits&, Rigidbody&)> check;
    };
    // The lambdas capture nothing; the fixture is handed to each check so that those that need
    // time can run steps.
    const Case cases[] = {
        {"mass", [](Rigidbody& rb) { rb.mass = 4; }, "mass", Value(4),
         [](FieldEdits&, Rigidbody& rb) {
             // Read without a further step: 8 / 4 = 2, while the old mass of 1 would give 8.
             rb.AddForce({8, 0, 0}, ForceMode::Impulse);
             EXPECT_NEAR(rb.Velocity().x, 2, 1e-3f) << "an impulse of 8 on a mass of 4";
         }},
        {"drag", [](Rigidbody& rb) { rb.drag = 40; }, "drag", Value(40),
         [](FieldEdits& t, Rigidbody& rb) {
             // Five steps of gravity alone take off 5 * 0.02 * 9.81 = 0.98, leaving 4.02. The
             // limit of 3.7 is below that, so only drag can explain passing it.
             rb.AddForce({0, 5, 0}, ForceMode::VelocityChange);
             t.Steps(5);
             EXPECT_LT(rb.Velocity().y, 3.7f) << "slowed by the air beyond gravity's 4.02 m/s";
         }},
        {"angular drag", [](Rigidbody& rb) { rb.angularDrag = 1; }, "angularDrag", Value(1),
         [](FieldEdits& t, Rigidbody& rb) {
             rb.SetAngularVelocity({0, 5, 0});
             t.Steps(2);
             // Two steps must take away more than nine tenths of the spin of 5.
             EXPECT_LT(rb.AngularVelocity().y, 0.5f) << "the spin is damped away";
         }},
        {"gravity", [](Rigidbody& rb) { rb.useGravity = false; }, "useGravity", Value(false),
         [](FieldEdits& t, Rigidbody& rb) {
             rb.AddForce({0, 2, 0}, ForceMode::VelocityChange);
             t.Steps(10);
             // With gravity still on, ten steps would take off 1.96 and leave about 0.04.
             EXPECT_NEAR(rb.Velocity().y, 2, 0.05f) << "nothing pulls it back";
         }},
        {"kinematic", [](Rigidbody& rb) { rb.isKinematic = true; }, "isKinematic", Value(true),
         [](FieldEdits& t, Rigidbody& rb) {
             const float y = rb.transform().Position().y;
             rb.AddForce({0, 5, 0}, ForceMode::VelocityChange);
             t.Steps(10);
             // Compared exactly, because a kinematic body must not move at all, neither by the
             // push nor by gravity.
             EXPECT_EQ(rb.transform().Position().y, y) << "a kinematic body takes no push";
         }},
    };
    // One ground serves all ten runs. Its top is at y = 0, just where a ball of radius 0.5 centred
    // at y = 0.5 touches it.
    Box("ground", {0, -0.5f, 0}, {20, 1, 20});
    for (const Case& c : cases)
        for (Writer writer : {Writer::Code, Writer::FieldTable}) {
            SCOPED_TRACE(std::string(c.name) + ", " + NameOf(writer));
            GameObject* o = Ball(c.name, {0, 0.5f, 0});
            auto* rb = o->GetComponent<Rigidbody>();
            // The ball falls asleep by itself on the ground, within 6 s, before its field is
            // edited.
            SettleAsleep(*rb, 300);
            if (writer == Writer::Code) c.edit(*rb);
            else WriteThroughTable(*rb, engine::FieldsOf<Rigidbody>(), c.field, c.value);
            // Lets the edit reach the resting body before the check pushes it.
            Steps(1);
            c.check(*this, *rb);
            engine::Object::Destroy(o);
            Steps(1);
        }
}

/// Pushes a body from its FixedUpdate, as game components do.
class Pusher : public engine::Component {
public:
    // Not owned, and used without a null check, so it has to be set before the first FixedUpdate.
    Rigidbody* target = nullptr;
    void FixedUpdate() override { target->AddForce({0, 10, 0}); }
};

TEST_F(FieldEdits, ABodyWithoutAVolumeMovesInThePhysicsStepAsACarriedOneDoes) {
    // A push from a FixedUpdate acts in that same step on both, whichever component came first.
    std::vector<Rigidbody*> bodies;
    // The carried body goes first, so bodies[0] has a volume and bodies[1] has none. They share no
    // pusher: each gets its own, made after the body.
    for (bool carried : {true, false}) {
        GameObject* o = Ball(carried ? "carried" : "free", {carried ? 0.0f : 5.0f, 0, 0});
        if (!carried) o->GetComponent<engine::SphereCollider>()->SetEnabled(false);
        auto* rb = o->GetComponent<Rigidbody>();
        rb->useGravity = false;
        GameObject::Create("pusher")->AddComponent<Pusher>()->target = rb;
        bodies.push_back(rb);
    }
    Steps(1);  // everything starts: FixedUpdate runs from the next step on
    Steps(3);
    // Three pushes of 10 on mass 1 give 3 * 10 * 0.02 = 0.6. A push that acted one step late would
    // leave only 0.4.
    EXPECT_NEAR(bodies[0]->Velocity().y, 3 * 10 * engine::Time::FixedDeltaTime(), 1e-4f);
    EXPECT_NEAR(bodies[1]->Velocity().y, bodies[0]->Velocity().y, 1e-4f);
    // Equal velocities are not enough: the positions agree only if both bodies are also moved by
    // the same rule in each step.
    EXPECT_NEAR(bodies[1]->transform().Position().y, bodies[0]->transform().Position().y, 1e-4f);
}

}  // namespace
