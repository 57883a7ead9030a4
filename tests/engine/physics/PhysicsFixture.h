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

#include <string>
#include <vector>

namespace test {

/// Logs "object:Event:other" for every contact callback.
class ContactLog : public engine::Component {
public:
    static std::vector<std::string>& Journal() {
        static std::vector<std::string> j;
        return j;
    }
    std::vector<engine::Collision> collisions;
    void OnTriggerEnter(engine::Collider& other) override { Log("TriggerEnter", other); }
    void OnTriggerExit(engine::Collider& other) override { Log("TriggerExit", other); }
    void OnCollisionEnter(const engine::Collision& c) override {
        Log("CollisionEnter", *c.collider);
        collisions.push_back(c);
    }

private:
    void Log(const char* what, engine::Collider& other) {
        Journal().push_back(gameObject().name + ":" + what + ":" + other.gameObject().name);
    }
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
