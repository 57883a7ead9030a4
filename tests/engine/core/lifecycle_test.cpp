/*
 * Pins down when component callbacks run and in which order, from adding and enabling to
 * destruction and scene replacement. Recorders write each callback with their label to a shared
 * journal. A test changes objects or steps the engine, then takes the journal and compares it with
 * the full expected list, so an extra callback fails as well as a missing one. Taking the journal
 * also empties it, and each comparison covers only what happened since the last one.
 */
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"
#include "tests/support/Recorder.h"

#include <gtest/gtest.h>

using engine::Engine;
using engine::GameObject;
using test::Recorder;
using test::TakeJournal;
using Events = std::vector<std::string>;

namespace {

// Sets the label after AddComponent returns. On an active object Awake and OnEnable have run by
// then and carry the default label; on an inactive one all callbacks carry the given label.
Recorder* AddRecorder(GameObject* o, std::string label) {
    auto* r = o->AddComponent<Recorder>();
    r->label = std::move(label);
    return r;
}

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        engine::TypeRegistry::Register<Recorder>("Recorder");
        // The journal is shared between tests, so entries left by an earlier one are dropped here.
        TakeJournal();
    }
    Engine engine;
};

TEST_F(Lifecycle, AddingToAnActiveObjectAwakesAndEnablesAtOnceAndStartsBeforeTheFirstUpdate) {
    GameObject* o = GameObject::Create("o");
    // The label is set after Awake/OnEnable ran, so those two log with the default label.
    AddRecorder(o, "a");
    EXPECT_EQ(TakeJournal(), (Events{"r:Awake", "r:OnEnable"}));
    engine.Step(0.1f);
    engine.Step(0.1f);
    EXPECT_EQ(TakeJournal(), (Events{"a:Start", "a:Update", "a:Update"}));
}

TEST_F(Lifecycle, AnInitialiserSetsFieldsBeforeTheComponentWakes) {
    GameObject* o = GameObject::Create("o");
    o->AddComponent<Recorder>([](Recorder& r) { r.label = "a"; });
    EXPECT_EQ(TakeJournal(), (Events{"a:Awake", "a:OnEnable"}));

    o->AddComponent<Recorder>([](Recorder& r) {
        r.label = "off";
        r.SetEnabled(false);
    });
    EXPECT_EQ(TakeJournal(), (Events{"off:Awake"})) << "added disabled: it wakes but never enables";

    GameObject* sleeping = GameObject::Create("sleeping");
    sleeping->SetActive(false);
    sleeping->AddComponent<Recorder>([](Recorder& r) { r.label = "s"; });
    EXPECT_TRUE(TakeJournal().empty());
    sleeping->SetActive(true);
    EXPECT_EQ(TakeJournal(), (Events{"s:Awake", "s:OnEnable"}));

    // An initialiser that activates the object wakes the component there, once.
    sleeping->SetActive(false);
    TakeJournal();
    sleeping->AddComponent<Recorder>([sleeping](Recorder& r) {
        r.label = "w";
        sleeping->SetActive(true);
    });
    // The older recorder has already woken and is only enabled again. The new one wakes during its
    // initialiser and must not wake a second time when AddComponent finishes.
    EXPECT_EQ(TakeJournal(), (Events{"s:OnEnable", "w:Awake", "w:OnEnable"}));
}

TEST_F(Lifecycle, ActivatingAHierarchyRunsAwakeAndEnableTopDownOnlyForActiveDescendants) {
    GameObject* root = GameObject::Create("root");
    root->SetActive(false);
    GameObject* child = GameObject::Create("child", root);
    GameObject* off = GameObject::Create("off", child);
    off->SetActive(false);
    GameObject* grandchild = GameObject::Create("grandchild", child);
    // Recorders are added from the bottom up, so the top-down order expected below cannot come
    // from the order of adding.
    AddRecorder(grandchild, "g");
    AddRecorder(off, "off");
    AddRecorder(child, "c");
    AddRecorder(root, "p");
    EXPECT_TRUE(TakeJournal().empty()) << "nothing wakes on an inactive object";

    root->SetActive(true);
    EXPECT_EQ(TakeJournal(), (Events{"p:Awake", "p:OnEnable", "c:Awake", "c:OnEnable", "g:Awake", "g:OnEnable"}));
    EXPECT_TRUE(grandchild->ActiveInHierarchy());
    EXPECT_FALSE(off->ActiveInHierarchy());

    root->SetActive(false);
    // Disabling goes top-down too. The inactive branch never woke and stays out of the journal.
    EXPECT_EQ(TakeJournal(), (Events{"p:OnDisable", "c:OnDisable", "g:OnDisable"}));
    root->SetActive(true);
    EXPECT_EQ(TakeJournal(), (Events{"p:OnEnable", "c:OnEnable", "g:OnEnable"})) << "Awake runs once";
}

TEST_F(Lifecycle, ActivationInsideAnEnableCallbackNests) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    b->SetActive(false);
    AddRecorder(b, "b");
    a->SetActive(false);
    Recorder* ra = AddRecorder(a, "a");
    ra->onEnable = [b](Recorder&) { b->SetActive(true); };
    a->SetActive(true);
    // The second object wakes fully inside the first one's OnEnable, not after the outer
    // activation is over.
    EXPECT_EQ(TakeJournal(), (Events{"a:Awake", "a:OnEnable", "b:Awake", "b:OnEnable"}));
}

TEST_F(Lifecycle, AComponentEnabledLaterAwakesWithItsObjectButEnablesAndStartsOnlyWhenEnabled) {
    GameObject* o = GameObject::Create("o");
    o->SetActive(false);
    Recorder* r = AddRecorder(o, "r");
    r->SetEnabled(false);
    o->SetActive(true);
    engine.Step(0.1f);
    // Awake depends on the object being active, not on the component being enabled, so it runs
    // alone here.
    EXPECT_EQ(TakeJournal(), (Events{"r:Awake"}));
    r->SetEnabled(true);
    engine.Step(0.1f);
    EXPECT_EQ(TakeJournal(), (Events{"r:OnEnable", "r:Start", "r:Update"}));
    r->SetEnabled(false);
    engine.Step(0.1f);
    EXPECT_EQ(TakeJournal(), (Events{"r:OnDisable"}));
}

TEST_F(Lifecycle, AComponentEnabledDuringUpdateGetsItsFirstUpdateNextFrame) {
    GameObject* o = GameObject::Create("o");
    Recorder* late = AddRecorder(GameObject::Create("late"), "late");
    late->SetEnabled(false);
    Recorder* r = AddRecorder(o, "r");
    r->onUpdate = [late](Recorder&) { late->SetEnabled(true); };
    TakeJournal();
    engine.Step(0.1f);
    // Enabling takes effect at once, but this frame brings neither Start nor Update for the late
    // component.
    EXPECT_EQ(TakeJournal(), (Events{"r:Start", "r:Update", "late:OnEnable"}));
    // Cleared so that the second frame shows only the delayed start.
    r->onUpdate = nullptr;
    engine.Step(0.1f);
    // The late Start comes before the other component's Update, because pending starts run ahead
    // of the frame's updates.
    EXPECT_EQ(TakeJournal(), (Events{"late:Start", "r:Update", "late:Update"}));
}

TEST_F(Lifecycle, DestructionIsDeferredToTheEndOfTheFrameAndEmptiesHandles) {
    GameObject* o = GameObject::Create("o");
    GameObject* child = GameObject::Create("child", o);
    AddRecorder(o, "p");
    AddRecorder(child, "c");
    engine::Handle<GameObject> h(o), hc(child);
    engine.Step(0.1f);
    TakeJournal();
    // Called between frames, so the objects still get one whole update in the next frame before
    // they go.
    engine::Object::Destroy(o);
    EXPECT_TRUE(h) << "still there until the frame ends";
    engine.Step(0.1f);
    EXPECT_FALSE(h);
    EXPECT_FALSE(hc);
    // Disabling runs from parent to child, destruction from child to parent. A child's OnDestroy
    // can thus still count on its parent not having had its own.
    EXPECT_EQ(TakeJournal(), (Events{"p:Update", "c:Update", "p:OnDisable", "c:OnDisable", "c:OnDestroy", "p:OnDestroy"}));
}

TEST_F(Lifecycle, DestroyingOneComponentLeavesItsObject) {
    GameObject* o = GameObject::Create("o");
    Recorder* r = AddRecorder(o, "r");
    engine::Handle<Recorder> h(r);
    engine.Step(0.1f);
    TakeJournal();
    engine::Object::Destroy(r);
    engine.Step(0.1f);
    EXPECT_FALSE(h);
    EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
    // The component also gets its last update before it is disabled and destroyed, while its
    // object stays.
    EXPECT_EQ(TakeJournal(), (Events{"r:Update", "r:OnDisable", "r:OnDestroy"}));
}

TEST_F(Lifecycle, ObjectsKeptAcrossSceneLoadsSurviveTheSceneReplacement) {
    GameObject* kept = GameObject::Create("kept");
    GameObject* lost = GameObject::Create("lost");
    GameObject::DontDestroyOnLoad(kept);
    engine::Handle<GameObject> hk(kept), hl(lost);
    // No frame is stepped afterwards, so the old scene's objects must be gone when this call
    // returns.
    engine.ReplaceActiveScene(std::make_unique<engine::Scene>("next", 1));
    EXPECT_TRUE(hk);
    EXPECT_FALSE(hl);
    EXPECT_EQ(GameObject::Find("/kept"), kept);
}

}  // namespace
