/*
 * Checks the rules of object handles: conversions at compile time, then at run time that a handle
 * to a destroyed object stays empty when its slot is taken again.
 */
#include "engine/core/Component.h"
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

#include <type_traits>

using namespace engine;

namespace {

// Taking and reading a handle are both spelled out; a raw pointer never turns into one, or back, by itself.
static_assert(std::is_constructible_v<Handle<GameObject>, GameObject*>);
static_assert(!std::is_convertible_v<GameObject*, Handle<GameObject>>);
static_assert(!std::is_convertible_v<Handle<GameObject>, GameObject*>);
static_assert(!std::is_assignable_v<Handle<GameObject>&, GameObject*>);
static_assert(std::is_convertible_v<Handle<GameObject>, Handle<Object>>, "a handle still widens to its base");

TEST(Handles, StayEmptyAfterTheirSlotIsReusedByANewObject) {
    Engine engine;
    GameObject* first = GameObject::Create("first");
    Handle<GameObject> stale(first);
    const HandleId old = stale.Id();
    Object::Destroy(first);
    engine.Step(0.1f);
    ASSERT_FALSE(stale);

    GameObject* second = GameObject::Create("second");
    // The slot must really be reused, or the checks below would prove nothing: index alone would
    // now find the second object, and only the generation tells them apart.
    ASSERT_EQ(second->GetHandleId().index, old.index) << "the freed slot is taken again";
    EXPECT_FALSE(stale) << "the old generation finds nothing in it";
    EXPECT_EQ(stale.Get(), nullptr);
    EXPECT_EQ(Handle(second).Get(), second);
}

}  // namespace
