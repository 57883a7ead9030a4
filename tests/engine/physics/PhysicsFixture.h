#pragma once
// Shared set-up of the physics tests: an engine, boxes and spheres, and a contact journal.

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace test {

/// Logs "object:Event:other" for every contact callback and checks each against the contact
/// protocol as it comes, failing the test at the first callback out of turn:
/// - a contact reaches only an active, enabled receiver;
/// - a trigger pair exits only after it entered, and enters again only after it exited;
/// - a solid pair's enter comes once, and again only after a step apart.
/// A volume that leaves the world (deactivated, disabled, destroyed) ends its pairs without an
/// exit; the log sees that at its next fixed step. A log that was disabled has missed callbacks,
/// so it stops checking pairs from then on.
class ContactLog : public engine::Component {
public:
    static std::vector<std::string>& Journal() {
        static std::vector<std::string> j;
        return j;
    }
    std::vector<engine::Collision> collisions;
    void OnTriggerEnter(engine::Collider& other) override {
        Log("TriggerEnter", other);
        Pair& p = PairWith(other);
        Check(!checkPairs_ || p.inside < OwnVolumes(false), "TriggerEnter", other, "entered again before it exited");
        ++p.inside;
    }
    void OnTriggerExit(engine::Collider& other) override {
        Log("TriggerExit", other);
        Pair& p = PairWith(other);
        Check(!checkPairs_ || p.inside > 0, "TriggerExit", other, "exited without having entered");
        if (p.inside > 0) --p.inside;
    }
    void OnCollisionEnter(const engine::Collision& c) override {
        Log("CollisionEnter", *c.collider);
        Pair& p = PairWith(*c.collider);
        Check(!checkPairs_ || p.lastCollision < 0 || step_ - p.lastCollision >= 2, "CollisionEnter", *c.collider,
              "entered again without a step apart");
        if (step_ > 0) p.lastCollision = step_;  // steps are counted from the log's first fixed step on
        collisions.push_back(c);
    }
    // Runs once before each physics step: pairs with volumes that left the world are over.
    void FixedUpdate() override {
        ++step_;
        const int own = OwnVolumes(true);
        std::erase_if(pairs_, [](const Pair& p) { return !p.other || !p.other->IsActiveAndEnabled(); });
        for (Pair& p : pairs_) p.inside = std::min(p.inside, own);
    }
    void OnDisable() override { checkPairs_ = false; }

private:
    struct Pair {
        engine::Handle<engine::Collider> other;
        int inside = 0;  // pairs with this object's volumes that entered and have not exited
        long lastCollision = -1;
    };
    Pair& PairWith(engine::Collider& other) {
        for (Pair& p : pairs_)
            if (p.other.Get() == &other) return p;
        return pairs_.emplace_back(Pair{engine::Handle<engine::Collider>(&other)});
    }
    int OwnVolumes(bool inWorldOnly) const {
        int n = 0;
        for (engine::Collider* c : gameObject().GetComponents<engine::Collider>()) n += !inWorldOnly || c->IsActiveAndEnabled();
        return n;
    }
    void Log(const char* what, engine::Collider& other) {
        Journal().push_back(gameObject().name + ":" + what + ":" + other.gameObject().name);
        Check(IsActiveAndEnabled(), what, other, "reached a receiver that is not active and enabled");
    }
    void Check(bool allowed, const char* what, engine::Collider& other, const char* fault) {
        if (allowed) return;
        ADD_FAILURE() << gameObject().name << ":" << what << ":" << other.gameObject().name << " " << fault
                      << " (fixed step " << step_ << ")";
    }
    std::vector<Pair> pairs_;
    long step_ = 0;
    bool checkPairs_ = true;
};

inline std::vector<std::string> TakeContacts() {
    std::vector<std::string> out;
    out.swap(ContactLog::Journal());
    return out;
}

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::SetFixedDeltaTime(0.02f);
        TakeContacts();
    }

    engine::GameObject* Box(const std::string& name, glm::vec3 at, glm::vec3 size = glm::vec3(1), int layer = 0) {
        auto* o = engine::GameObject::Create(name);
        o->layer = layer;
        o->transform.SetPosition(at);
        o->AddComponent<engine::BoxCollider>()->size = size;
        // Size is read when the volume is built; rebuild with the set size.
        o->GetComponent<engine::BoxCollider>()->Refresh();
        return o;
    }
    engine::GameObject* Ball(const std::string& name, glm::vec3 at, float radius = 0.5f, float mass = 1) {
        auto* o = engine::GameObject::Create(name);
        o->transform.SetPosition(at);
        auto* c = o->AddComponent<engine::SphereCollider>();
        c->radius = radius;
        c->Refresh();
        o->AddComponent<engine::Rigidbody>()->mass = mass;
        return o;
    }
    /// Runs whole frames of one fixed step each.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.Step(engine::Time::FixedDeltaTime());
    }

    engine::Engine engine;
};

}  // namespace test
