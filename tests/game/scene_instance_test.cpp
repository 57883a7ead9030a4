// The eight components the game's scripts reach directly, each through its one place: the first to
// wake in a scene takes it, a second is named in the log and (but for Util) removed with its object,
// the holder's going empties the place, and a new scene's components take it afresh.

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/scene/SceneManager.h"
#include "game/GameTypes.h"
#include "game/combat/ObjectPooler.h"
#include "game/combat/Util.h"
#include "game/player/Player.h"
#include "game/progression/GameManager.h"
#include "game/progression/SaveManager.h"
#include "game/services/AdWithEMPro.h"
#include "game/services/AudioManager.h"
#include "game/ui/UIManager.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using engine::Component;
using engine::GameObject;
using engine::Handle;
using game::Rival;

// Hides one component class behind functions that return Component pointers, so a single loop can
// put each class through the same steps.
struct Kind {
    const char* type;  // as scene files name it
    Rival rival;
    // Reads the shared place afresh at each call, because its content changes during the test.
    std::function<Component*()> holder;
    std::function<Component*(GameObject&)> on;
    std::vector<std::function<Component*()>> below;  // the interfaces lower folders read it through
};

template <class T>
Kind KindOf(const char* type, Rival rival, std::vector<std::function<Component*()>> below = {}) {
    // The lambdas capture nothing and depend only on T. Converting each result to Component* makes
    // pointers from the place, from an object and from an interface comparable.
    return {type, rival, [] { return static_cast<Component*>(T::instance.Get()); },
            [](GameObject& object) { return static_cast<Component*>(object.GetComponent<T>()); }, std::move(below)};
}

template <class I>
std::function<Component*()> SeenThrough() {
    // The interface's pointer may differ in type from the class's own, so it too is brought to the
    // common base before comparing.
    return [] { return static_cast<Component*>(I::Current()); };
}

/// The place holds `expected`, read through the kind and through every interface below.
void ExpectHeld(const Kind& k, const Component* expected, const char* why) {
    // Null is a valid expectation: it then requires the place and each interface to be empty.
    EXPECT_EQ(k.holder(), expected) << why;
    for (size_t i = 0; i < k.below.size(); ++i) EXPECT_EQ(k.below[i](), expected) << why << ", through interface " << i;
}

TEST(SceneInstance, TheFirstToWakeHoldsTheRivalIsNamedTheHoldersGoingEmptiesItAndANewSceneClaimsAfresh) {
    // Only Util is listed as Stays; for the others the second component's object has to disappear.
    const Kind kinds[] = {
        KindOf<game::ObjectPooler>("ObjectPooler", Rival::RemovesItsObject),
        KindOf<game::Qiro::Util>("Qiro.Util", Rival::Stays),
        KindOf<game::UIManager>("UIManager", Rival::RemovesItsObject,
                                {SeenThrough<game::ProgressHud>(), SeenThrough<game::HudView>(), SeenThrough<game::PlayerHud>()}),
        KindOf<game::AdWithEMPro>("AdWithEMPro", Rival::RemovesItsObject),
        KindOf<game::AudioManager>("AudioManager", Rival::RemovesItsObject),
        KindOf<game::GameManager>("GameManager", Rival::RemovesItsObject),
        KindOf<game::SaveManager>("SaveManager", Rival::RemovesItsObject),
        KindOf<game::Player>("Player", Rival::RemovesItsObject,
                             {SeenThrough<game::ProgressPlayer>(), SeenThrough<game::Shooter>()}),
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.type);
        const test::TempFolder dir("fl_scene_instance");
        const std::string component = std::string(R"({"type": ")") + k.type + R"("})";
        // Both objects carry the same component. Holder is listed first and is the one expected to
        // wake first, so the order in this text matters.
        test::TempFolder::WriteAll(dir.File("pair.json"), R"({"objects": [{"name": "Holder", "components": [)" +
                                                              component + R"(]}, {"name": "Rival", "components": [)" +
                                                              component + "]}]}");
        engine::Engine engine;
        // The scene file names its components by text, so the types must be registered before it
        // is loaded.
        game::RegisterGameTypes();
        engine::SceneManager::Get().SetBuildList({dir.File("pair.json")});
        // Capturing starts before the load, since the warning about the second component is given
        // while the scene wakes.
        test::LogCapture log;

        ASSERT_TRUE(engine::SceneManager::Get().LoadSceneNow(0));
        Component* first = k.on(*GameObject::Find("/Holder"));
        ASSERT_NE(first, nullptr);
        ExpectHeld(k, first, "the first to wake");
        EXPECT_EQ(log.Count({"a second", k.type, "/Rival", "/Holder keeps the place"}), 1);
        // Together with the line above, this means that the load gives no other warning.
        EXPECT_EQ(log.warnings.size(), 1u);
        // Held by handle, because for most kinds the object is gone after the next step.
        Handle<GameObject> rival(GameObject::Find("/Rival"));
        // Quiet objects, so the frames below run no script of theirs.
        GameObject::Find("/Holder")->SetActive(false);
        // The rival can still be reached here, since its removal takes effect only with the step
        // below.
        rival->SetActive(false);
        engine.Step(1.0f / 60);
        EXPECT_EQ(bool(rival), k.rival == Rival::Stays) << "the rival's object";
        ExpectHeld(k, first, "after the rival's frame");
        // Reached only for the kind whose rival stays. Destroying the one that does not hold the
        // place must not empty it.
        if (rival) {
            engine::Object::Destroy(rival.Get());
            engine.Step(1.0f / 60);
            ExpectHeld(k, first, "a rival's going leaves the place to its holder");
        }

        // Loads the same scene again while the old holder still has the place, so the new
        // component must be able to claim it during the change of scenes.
        ASSERT_TRUE(engine::SceneManager::Get().LoadSceneNow(0));
        Component* next = k.on(*GameObject::Find("/Holder"));
        ASSERT_NE(next, nullptr);
        EXPECT_NE(next, first);
        ExpectHeld(k, next, "the new scene's first takes the place of the old scene's holder");
        GameObject::Find("/Holder")->SetActive(false);
        GameObject::Find("/Rival")->SetActive(false);
        // The place must end up empty, not pass to the other component. This matters for Util,
        // whose rival is still there after the step.
        engine::Object::Destroy(GameObject::Find("/Holder"));
        engine.Step(1.0f / 60);
        ExpectHeld(k, nullptr, "the holder's going empties the place");
    }
}

}  // namespace
