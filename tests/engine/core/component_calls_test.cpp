/*
 * Exercises the calls that reach a component through strings: a registered type name plus the name
 * of an operation or field. ImpulseSource serves as the subject because its operations leave a
 * countable trace in CameraSystem. The engine is never stepped, so impulses do not run out and the
 * count only grows. A name or value that does not fit has to give false or an empty result, log a
 * single error and leave the component as it was.
 */
#include "engine/core/ComponentCalls.h"

#include "engine/camera/Camera.h"
#include "engine/camera/CameraSystem.h"
#include "engine/camera/ImpulseSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

using engine::GameObject;
using engine::Value;

namespace {

// Holds one object with an ImpulseSource and one without, so a known type name can be tried where
// the component is absent. The engine member is constructed before SetUp creates them.
class ComponentCalls : public ::testing::Test {
protected:
    void SetUp() override {
        emitter = GameObject::Create("Emitter");
        source = emitter->AddComponent<engine::ImpulseSource>();
        bare = GameObject::Create("Bare");
    }
    size_t Impulses() { return engine::CameraSystem::Get().ActiveImpulses(); }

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
    // This overload takes the component itself, so no type name has to be looked up.
    EXPECT_TRUE(engine::CallOperation(*source, "GenerateImpulse"));
    EXPECT_EQ(Impulses(), 3u);
}

TEST_F(ComponentCalls, EveryNameThatReachesNothingIsOneLoggedErrorAndChangesNothing) {
    // Reads are wrapped in has_value() so that calls, reads and writes all answer with one bool,
    // and a single loop can check them.
    struct Case {
        const char* name;
        std::function<bool()> call;  // true when it reached something
        const char* named;           // in the error line
    };
    const Case cases[] = {
        {"a call of an unknown type", [&] { return engine::CallOperation(*emitter, "NoSuchType", "GenerateImpulse"); }, "NoSuchType"},
        {"a call on an object without the component", [&] { return engine::CallOperation(*bare, "ImpulseSource", "GenerateImpulse"); }, "/Bare"},
        {"a call of an unknown operation", [&] { return engine::CallOperation(*emitter, "ImpulseSource", "Explode"); }, "Explode"},
        {"a call with an argument that does not fit",
         [&] { return engine::CallOperation(*emitter, "ImpulseSource", "GenerateImpulseWithForce", "hard"); }, "GenerateImpulseWithForce"},
        {"a read of an unknown type", [&] { return engine::ReadField(*emitter, "NoSuchType", "defaultVelocity").has_value(); }, "NoSuchType"},
        {"a read on an object without the component", [&] { return engine::ReadField(*bare, "ImpulseSource", "defaultVelocity").has_value(); }, "/Bare"},
        {"a read of an unknown field", [&] { return engine::ReadField(*emitter, "ImpulseSource", "colour").has_value(); }, "colour"},
        {"a write of an unknown type", [&] { return engine::WriteField(*emitter, "NoSuchType", "defaultVelocity", Value::Array{0.0, 0.0, 1.0}); }, "NoSuchType"},
        {"a write on an object without the component",
         [&] { return engine::WriteField(*bare, "ImpulseSource", "defaultVelocity", Value::Array{0.0, 0.0, 1.0}); }, "/Bare"},
        {"a write of an unknown field", [&] { return engine::WriteField(*emitter, "ImpulseSource", "colour", 1); }, "colour"},
        {"a write of a value that does not fit", [&] { return engine::WriteField(*emitter, "ImpulseSource", "defaultVelocity", "up"); }, "defaultVelocity"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> errors, others;
        // The sink refers to vectors that live for one pass of the loop, so the previous sink has
        // to be put back before the pass ends.
        engine::Log::Sink previous = engine::Log::SetSink([&](engine::Log::Level level, std::string_view line) {
            (level == engine::Log::Level::Error ? errors : others).emplace_back(line);
        });
        // This check does not return on failure; an ASSERT here would leave the test with the sink
        // still pointing at destroyed vectors.
        EXPECT_FALSE(c.call());
        engine::Log::SetSink(std::move(previous));
        ASSERT_EQ(errors.size(), 1u);
        // rfind with position 0 tests the start of the line only, so the prefix has to come first.
        EXPECT_EQ(errors[0].rfind("calls: ", 0), 0u) << errors[0];
        EXPECT_NE(errors[0].find(c.named), std::string::npos) << errors[0];
        EXPECT_TRUE(others.empty());
    }
    // Checked once after all rows: neither a failed call nor a failed write, including the one
    // with a misfitting argument, may have left a trace.
    EXPECT_EQ(Impulses(), 0u);
    EXPECT_EQ(source->defaultVelocity, glm::vec3(0, -1, 0));
}

TEST_F(ComponentCalls, AFieldIsReadAndWrittenAsItsTableHasIt) {
    // A vector field travels as an array of three numbers. ReadField returns an optional, and an
    // empty one compares unequal to any Value, so this also fails if nothing was read.
    EXPECT_EQ(engine::ReadField(*emitter, "ImpulseSource", "defaultVelocity"), Value(Value::Array{0.0, -1.0, 0.0}));
    EXPECT_TRUE(engine::WriteField(*emitter, "ImpulseSource", "defaultVelocity", Value::Array{0.0, 0.0, 3.0}));
    EXPECT_EQ(source->defaultVelocity, glm::vec3(0, 0, 3));
}

TEST_F(ComponentCalls, TheSceneIsSearchedInHierarchyOrderInactiveObjectsIncluded) {
    EXPECT_EQ(engine::FindComponentByTypeInScene("Camera"), nullptr);
    GameObject* rig = GameObject::Create("Rig");
    // The camera sits on an inactive child of the first root, ahead of the active one on the later
    // root. A search that skipped inactive objects, or looked at roots only, would return the
    // wrong camera.
    GameObject* hidden = GameObject::Create("Hidden", rig);
    hidden->SetActive(false);
    auto* first = hidden->AddComponent<engine::Camera>();
    GameObject::Create("Later")->AddComponent<engine::Camera>();
    EXPECT_EQ(engine::FindComponentByTypeInScene("Camera"), first);
    EXPECT_EQ(engine::FindComponentByTypeInScene("NoSuchType"), nullptr);

    // No step follows, so the destruction is still pending when the search runs; the search itself
    // has to pass over the component.
    engine::Object::Destroy(first);
    EXPECT_NE(engine::FindComponentByTypeInScene("Camera"), first) << "one queued for destruction is gone";
}
