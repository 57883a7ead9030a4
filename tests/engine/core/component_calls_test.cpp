/*
 * Calls operations and reads or writes fields on components by their registered names, then checks
 * the results, the effects and what is logged. The fixture owns an engine and two objects: an
 * emitter that carries an ImpulseSource and a bare one that carries no added component. Each test
 * goes through the name-based functions and then looks at the component itself or at the camera
 * system's impulse count. The last test searches the whole scene for a component by type name.
 */
#include "engine/core/ComponentCalls.h"

#include "engine/camera/Camera.h"
#include "engine/camera/CameraSystem.h"
#include "engine/camera/ImpulseSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

using engine::GameObject;
using engine::Value;

namespace {

class ComponentCalls : public ::testing::Test {
protected:
    void SetUp() override {
        emitter = GameObject::Create("Emitter");
        source = emitter->AddComponent<engine::ImpulseSource>();
        bare = GameObject::Create("Bare");
    }
    size_t Impulses() { return engine::CameraSystem::Get().ActiveImpulses(); }

    // A member may share its name with the namespace, because lookup before :: ignores variables.
    // The engine is built before SetUp runs, so the objects created there have one to live in.
    engine::Engine engine;
    GameObject* emitter = nullptr;
    GameObject* bare = nullptr;
    engine::ImpulseSource* source = nullptr;
};

}  // namespace

TEST_F(ComponentCalls, AnOperationIsCalledByTheRegisteredNamesWithOrWithoutAnArgument) {
    EXPECT_TRUE(engine::CallOperation(*emitter, "ImpulseSource", "GenerateImpulse"));
    EXPECT_TRUE(engine::CallOperation(*emitter, "ImpulseSource", "GenerateImpulseWithForce", 2.0));
    EXPECT_EQ(Impulses(), 2u);
    EXPECT_TRUE(engine::CallOperation(*source, "GenerateImpulse"));
    EXPECT_EQ(Impulses(), 3u);
}

TEST_F(ComponentCalls, AnAbsentTypeOrComponentIsSilentAndAMismatchIsLogged) {
    test::LogCapture log;
    EXPECT_FALSE(engine::CallOperation(*emitter, "NoSuchType", "GenerateImpulse"));
    EXPECT_FALSE(engine::CallOperation(*bare, "ImpulseSource", "GenerateImpulse"));
    EXPECT_FALSE(engine::ReadField(*bare, "ImpulseSource", "defaultVelocity"));
    EXPECT_FALSE(engine::WriteField(*bare, "ImpulseSource", "defaultVelocity", Value::Array{0.0, 0.0, 1.0}));
    // Checked before the mismatches below, so that their log lines cannot hide one from this
    // group.
    EXPECT_TRUE(log.lines.empty());

    EXPECT_FALSE(engine::CallOperation(*emitter, "ImpulseSource", "Explode"));
    EXPECT_FALSE(engine::CallOperation(*emitter, "ImpulseSource", "GenerateImpulseWithForce", "hard"));
    EXPECT_FALSE(engine::WriteField(*emitter, "ImpulseSource", "defaultVelocity", "up"));
    EXPECT_FALSE(engine::WriteField(*emitter, "ImpulseSource", "colour", 1));
    EXPECT_FALSE(engine::ReadField(*emitter, "ImpulseSource", "colour"));
    EXPECT_EQ(Impulses(), 0u);
    EXPECT_EQ(source->defaultVelocity, glm::vec3(0, -1, 0));
    // Five calls are refused above but the count is 4, so it does not follow the list one for one.
    EXPECT_EQ(log.Count({"calls:", "/Emitter"}), 4);
}

TEST_F(ComponentCalls, AFieldIsReadAndWrittenAsItsTableHasIt) {
    EXPECT_EQ(engine::ReadField(*emitter, "ImpulseSource", "defaultVelocity"), Value(Value::Array{0.0, -1.0, 0.0}));
    EXPECT_TRUE(engine::WriteField(*emitter, "ImpulseSource", "defaultVelocity", Value::Array{0.0, 0.0, 3.0}));
    EXPECT_EQ(source->defaultVelocity, glm::vec3(0, 0, 3));
}

TEST_F(ComponentCalls, TheSceneIsSearchedInHierarchyOrderInactiveObjectsIncluded) {
    EXPECT_EQ(engine::FindComponentByTypeInScene("Camera"), nullptr);
    GameObject* rig = GameObject::Create("Rig");
    GameObject* hidden = GameObject::Create("Hidden", rig);
    hidden->SetActive(false);
    auto* first = hidden->AddComponent<engine::Camera>();
    GameObject::Create("Later")->AddComponent<engine::Camera>();
    // The match sits on an inactive child of the first root, while an active camera waits on a
    // later root. Getting the child proves both the order and that inactive objects count.
    EXPECT_EQ(engine::FindComponentByTypeInScene("Camera"), first);
    EXPECT_EQ(engine::FindComponentByTypeInScene("NoSuchType"), nullptr);

    engine::Object::Destroy(first);
    // No frame is stepped after Destroy, so the search itself has to pass over the queued camera.
    EXPECT_NE(engine::FindComponentByTypeInScene("Camera"), first) << "one queued for destruction is gone";
}
