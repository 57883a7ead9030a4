// What the engine keeps to itself: the scene's, the hierarchy's and the frame loop's bookkeeping is
// private to the system that owns it (the engine, the scene, the transform, the background load),
// while everything the game and its tools call stays open. Each case asks whether code outside the
// engine can name the member.

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/Value.h"
#include "engine/scene/SceneLoader.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

namespace {

using namespace engine;

/// Whether `expression` (on `o`, a Type&) compiles here, outside every friend.
#define FL_REACHABLE(Type, ...) ([]<class T = Type>() { return requires(T& o, Component* c, Object* x, Value& v) { __VA_ARGS__; }; }())

struct Case {
    const char* member;
    bool reachable;
    bool open;  // the game, the tools or the tests call it
};

TEST(PrivateState, TheEnginesBookkeepingIsOutOfReachAndWhatTheGameCallsStaysOpen) {
    const Case cases[] = {
        // The hierarchy's bookkeeping: only the scene, the transform and the frame loop keep it.
        {"GameObject::AddComponentInstance", FL_REACHABLE(GameObject, o.AddComponentInstance(c)), false},
        {"GameObject::AttachComponent", FL_REACHABLE(GameObject, o.AttachComponent(c)), false},
        {"GameObject::WakeComponent", FL_REACHABLE(GameObject, o.WakeComponent(c)), false},
        {"GameObject::DestroyImmediate", FL_REACHABLE(GameObject, o.DestroyImmediate()), false},
        {"GameObject::RemoveComponentImmediate", FL_REACHABLE(GameObject, o.RemoveComponentImmediate(c)), false},
        {"GameObject::DetachFromParent", FL_REACHABLE(GameObject, o.DetachFromParent()), false},
        {"GameObject::AttachToParent", FL_REACHABLE(GameObject, o.AttachToParent()), false},
        {"GameObject::RefreshActivation", FL_REACHABLE(GameObject, o.RefreshActivation()), false},
        {"GameObject::SiblingList", FL_REACHABLE(GameObject, o.SiblingList()), false},
        {"Scene::Roots, written", FL_REACHABLE(Scene, o.Roots().clear()), false},
        {"Transform, made apart from its object", std::is_constructible_v<Transform, GameObject&>, false},
        // The frame loop's lists and destruction queue.
        {"Engine::Track", FL_REACHABLE(Engine, o.Track(*c)), false},
        {"Engine::Untrack", FL_REACHABLE(Engine, o.Untrack(*c)), false},
        {"Engine::QueueDestroy", FL_REACHABLE(Engine, o.QueueDestroy(x)), false},
        {"Engine::Run, the run's state", FL_REACHABLE(Engine, o.Run()), false},
        // The build in steps belongs to the background load.
        {"SceneLoader::Begin", FL_REACHABLE(SceneLoader, o.Begin(v)), false},
        {"SceneLoader::Step", FL_REACHABLE(SceneLoader, o.Step()), false},
        {"SceneLoader::Staging", FL_REACHABLE(SceneLoader, o.Staging()), false},
        {"SceneLoader::Discard", FL_REACHABLE(SceneLoader, o.Discard()), false},

        // What the game, the tools and the tests use.
        {"GameObject::SetActive", FL_REACHABLE(GameObject, o.SetActive(true)), true},
        {"GameObject::AddComponent", FL_REACHABLE(GameObject, o.template AddComponent<Component>()), true},
        {"GameObject::SetParent", FL_REACHABLE(GameObject, o.SetParent(&o)), true},
        {"GameObject::Components", FL_REACHABLE(GameObject, o.Components()), true},
        {"GameObject::transform", FL_REACHABLE(GameObject, o.transform.SetParent(nullptr)), true},
        {"Scene::Roots, read", FL_REACHABLE(Scene, o.Roots().size()), true},
        {"Scene::Templates", FL_REACHABLE(Scene, o.Templates().ChildCount()), true},
        {"Engine::Step", FL_REACHABLE(Engine, o.Step(0.0f)), true},
        {"Engine::Routines", FL_REACHABLE(Engine, o.Routines()), true},
        {"Engine::UpdateCount", FL_REACHABLE(Engine, o.UpdateCount()), true},
        {"Engine::maxFixedStepsPerFrame", FL_REACHABLE(Engine, o.maxFixedStepsPerFrame = 1), true},
        {"SceneLoader::Build", FL_REACHABLE(SceneLoader, o.Build(v)), true},
        {"SceneLoader::PreloadStep", FL_REACHABLE(SceneLoader, o.PreloadStep()), true},
        {"SceneLoader::Activate", FL_REACHABLE(SceneLoader, o.Activate()), true},
    };
    for (const Case& c : cases) EXPECT_EQ(c.reachable, c.open) << c.member << (c.open ? " is out of reach" : " is open");
}

}  // namespace
