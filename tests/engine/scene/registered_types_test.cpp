// Every component type the engine and the game register can be made from a bare scene entry.

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/SceneLoader.h"

#include <gtest/gtest.h>

using namespace engine;

// Looks the names up as literal strings, so renaming or dropping a registration fails here even
// though the test below, which walks the registry itself, would still pass.
TEST(RegisteredTypes, TheNamesSceneFilesUseAreAllRegistered) {
    const char* names[] = {
        "Animator", "AudioMixer", "AudioMixerGroup", "AudioSource", "Camera", "CameraBrain", "ImpulseSource",
        "VirtualCamera", "ThirdPersonFollow", "MeshFilter", "MeshRenderer", "DestinationSetter", "NavAgent",
        "NavWalkable", "BoxCollider", "CapsuleCollider", "ConvexHullCollider", "FragmentLifetime", "MeshCollider",
        "RangeSensor", "Rigidbody", "SphereCollider", "Button", "PointerEvents", "Canvas", "Image", "InputField",
        "Outline", "RectTransform", "ScrollView", "Slider", "Text", "ToggleSwitch",
        "BreakableSurface", "MeshFader", "ObjectPooler", "Qiro.Util", "CharacterAni", "StartAni", "AudioManager",
        "CarouselView",
    };
    // EXPECT rather than ASSERT, so one run lists every missing name.
    for (const char* name : names) EXPECT_NE(TypeRegistry::Find(name), nullptr) << name;
}

// One object per type, each with nothing but its type: loading, a few frames, a copy of every
// object and the scene's end must all pass without an error or a sanitizer report.
TEST(RegisteredTypes, EveryTypeIsMadeFromAnEmptyEntryCopiedAndDestroyed) {
    const auto types = TypeRegistry::All();
    // Without this an empty registry would make the loops below pass having checked nothing.
    ASSERT_FALSE(types.empty());
    Value::Array objects;
    for (const ComponentType* type : types) {
        Value component = Value::MakeObject();
        component.Set("type", type->name);
        Value object = Value::MakeObject();
        // The object takes its type's name, which lets the later loop find it by the root path "/"
        // + name.
        object.Set("name", type->name);
        object.Set("components", Value::Array{component});
        objects.push_back(object);
    }
    Value document = Value::MakeObject();
    document.Set("objects", objects);

    Engine engine;
    // Loads the built document directly; the last argument is a name for it, as no such file is
    // written.
    const Status loaded = SceneLoader::LoadDocument(engine.ActiveScene(), document, "every_type.json");
    ASSERT_TRUE(loaded) << loaded.Message();
    for (int i = 0; i < 3; ++i) engine.Step(1.0f / 60);

    for (const ComponentType* type : types) {
        SCOPED_TRACE(type->name);
        GameObject* object = GameObject::Find("/" + type->name);
        ASSERT_NE(object, nullptr);
        Component* component = nullptr;
        // Compares registry entries to pick the exact type, since asking for Component returns
        // whatever else the object carries too.
        for (Component* c : object->GetComponents<Component>())
            if (TypeRegistry::Of(*c) == type) component = c;
        ASSERT_NE(component, nullptr) << "no component of the registered type";
        EXPECT_TRUE(type->fields->Write(component).IsObject());
        // The copy is made while the original still exists, after three frames have run on it.
        GameObject* copy = GameObject::Instantiate(*object);
        ASSERT_NE(copy, nullptr);
        GameObject::Destroy(object);
    }
    // Runs frames with the copies in place and their originals destroyed, before the engine goes
    // out of scope.
    for (int i = 0; i < 3; ++i) engine.Step(1.0f / 60);
}
