/*
 * Runs scene-written UI bindings end to end: a scene names an object and a Type.Operation, loading
 * turns that into a call stored in a control's event, and a tap or value change invokes it on the
 * probe component. The probe checks the state of its caller during the call, so a call that comes
 * at the wrong moment fails even if the final counts look right. The Binding tests start from one
 * loaded scene with a button and a slider aimed at the same probe. Other tests drive UiEvent by
 * itself, to pin down what listeners may do to the list while it runs.
 */
#include "UiFixture.h"

#include "engine/ui/Button.h"
#include "engine/ui/ObjectActivation.h"
#include "engine/ui/Slider.h"
#include "tests/support/LogCapture.h"

#include <algorithm>

using namespace engine;

namespace {

/// Records the operations scene bindings call on it and checks each against what the bindings
/// promise, failing the test at the first call out of turn: no call reaches a probe queued for
/// destruction; a click reaches it only while the watched button is interactable; a slider's call
/// hands the watched slider's value as it is after the change, or the bound slider itself.
class BindingProbe final : public Component {
public:
    int clears = 0;
    std::vector<float> added;
    std::vector<std::string> slidersSeen;
    /// The controls whose calls are checked; set in code (copies watch nothing).
    Handle<Button> button;
    Handle<Slider> slider;

    void Clear() {
        // An unset handle skips the interactable check, so a probe on a copied or hand-built
        // object accepts a click from its button.
        Check("Clear", !button || button->IsInteractable(), "came from a button that is not interactable");
        ++clears;
    }
    void Add(float v) {
        // The comparison is exact and made during the call, so it holds only if the slider stores
        // its new value before it runs the event.
        Check("Add", !slider || slider->Value() == v, "was handed a value that is not the slider's");
        added.push_back(v);
    }
    void TakeSlider(Handle<Slider> s) {
        // The argument must be set even when no slider is watched; with one watched, the two must
        // be the same object, not merely equal in value.
        Check("TakeSlider", s && (!slider || s.Get() == slider.Get()), "was handed another slider than the bound one");
        // The path is recorded even after a failed check, since ADD_FAILURE does not leave the
        // function; the null test keeps that case from dereferencing an empty handle.
        slidersSeen.push_back(s ? s->gameObject().Path() : "(none)");
    }

    static void Fields(FieldTable<BindingProbe>& t) {
        // These names are what a scene writes after the dot, as in BindingProbe.Clear. The
        // counters and the watched handles are not listed here.
        t.Method("Clear", &BindingProbe::Clear).Method("Add", &BindingProbe::Add).Method("TakeSlider", &BindingProbe::TakeSlider);
    }

private:
    // Failures are non-fatal: the call is still counted, so a test can report both the fault and
    // the wrong total.
    void Check(const char* operation, bool allowed, const char* fault) {
        const auto live = gameObject().GetComponents<BindingProbe>();
        // Two ways of going are covered: the whole object is queued, or the object stays and this
        // component is no longer among those it lists.
        if (gameObject().IsDestroyQueued() || std::find(live.begin(), live.end(), this) == live.end())
            ADD_FAILURE() << "BindingProbe." << operation << " reached a probe queued for destruction";
        if (!allowed) ADD_FAILURE() << "BindingProbe." << operation << " " << fault;
    }
};

// In layout units the button spans x -120 to 120 and y -240 to -160, the slider x -200 to 200 and
// y 180 to 220. onClick is written as a single call and onValueChanged as a list, and both forms
// load. The Add binding has no argument and so receives the slider's value; the TakeSlider binding
// names one and receives that instead.
const char* kScene = R"({
  "objects": [
    {"name": "SaveManager", "components": [{"type": "BindingProbe"}]},
    {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
      {"name": "ClearButton", "position": [0, -200, 0], "components": [
        {"type": "RectTransform", "size": [240, 80]}, {"type": "Image"},
        {"type": "Button", "onClick": {"object": "/SaveManager", "method": "BindingProbe.Clear"}}]},
      {"name": "Zoom", "position": [0, 200, 0], "components": [
        {"type": "RectTransform", "size": [400, 40]}, {"type": "Image"},
        {"type": "Slider", "minValue": 0, "maxValue": 10, "wholeNumbers": true, "onValueChanged": [
          {"object": "/SaveManager", "method": "BindingProbe.Add"},
          {"object": "/SaveManager", "method": "BindingProbe.TakeSlider", "argument": "/Hud/Zoom"}]}]}
    ]}
  ]
})";

class Binding : public UiFixture {
protected:
    void SetUp() override {
        // The type has to be known before the load, because the scene refers to it by name. A
        // failed load is a fatal failure in SetUp, so the test body does not run with null
        // pointers.
        TypeRegistry::Register<BindingProbe>("BindingProbe");
        std::string error;
        ASSERT_TRUE(Load(kScene, error)) << error;
        probe = GameObject::Find("/SaveManager")->GetComponent<BindingProbe>();
        button = GameObject::Find("/Hud/ClearButton")->GetComponent<Button>();
        slider = GameObject::Find("/Hud/Zoom")->GetComponent<Slider>();
        probe->button = Handle<Button>(button);
        probe->slider = Handle<Slider>(slider);
        Frame();
    }
    // Borrowed from the scene, not owned: once a test destroys one of these objects and runs a
    // frame, the pointer must not be used.
    BindingProbe* probe = nullptr;
    Button* button = nullptr;
    Slider* slider = nullptr;
};

}  // namespace

TEST_F(Binding, AButtonBoundInTheSceneCallsTheComponentOperationWhenTapped) {
    // The point is 20 units inside the button's right edge at 120.
    Tap(Screen({100, -200}));
    EXPECT_EQ(probe->clears, 1);

    button->interactable = false;
    Tap(Screen({100, -200}));
    EXPECT_EQ(probe->clears, 1);

    button->interactable = true;
    Tap(Screen({0, 0}));  // beside the button
    EXPECT_EQ(probe->clears, 1);
}

TEST_F(Binding, ASliderHandsItsValueOrTheBoundArgumentToTheOperations) {
    slider->SetValue(8);
    EXPECT_EQ(probe->added, std::vector<float>{8});
    EXPECT_EQ(probe->slidersSeen, std::vector<std::string>{"/Hud/Zoom"});
    slider->SetValue(8);  // no change, no call
    EXPECT_EQ(probe->added.size(), 1u);

    // The tap is 100 of 400 units from the left end, so 0.25 of the range 0 to 10. The half goes
    // up to 3, not to the even neighbour 2.
    Tap(Screen({-200 + 100, 200}));  // a quarter along
    EXPECT_FLOAT_EQ(slider->Value(), 3);  // 2.5 rounded to a whole number
    EXPECT_EQ(probe->added, (std::vector<float>{8, 3}));
}

TEST_F(Binding, BindingsAreWrittenBackAndCopiesCallTheirOwnCopies) {
    Value written = FieldsOf<Button>().Write(button);
    const Value* onClick = written.Find("onClick");
    // The scene gave a single call, yet it is written back as a list of one.
    ASSERT_TRUE(onClick && onClick->IsArray() && onClick->AsArray().size() == 1);
    EXPECT_EQ(*onClick->AsArray()[0].Find("object"), Value("/SaveManager"));
    EXPECT_EQ(*onClick->AsArray()[0].Find("method"), Value("BindingProbe.Clear"));

    // A panel whose button clears the panel's own probe: the copy's button clears the copy's.
    GameObject* panel = GameObject::Create("Panel");
    auto* ownProbe = panel->AddComponent<BindingProbe>();
    GameObject* inner = GameObject::Create("Button", panel);
    auto* innerButton = inner->AddComponent<Button>();
    UiCall call;
    std::string error;
    ASSERT_TRUE(UiCall::Make(*panel, "BindingProbe.Clear", call, error)) << error;
    // The call goes into calls and not through AddListener, because copying an event carries its
    // bound calls but drops its listeners.
    innerButton->onClick.calls.push_back(call);

    GameObject* copy = GameObject::Instantiate(*panel);
    // The call was made for the original panel, so the copy must have redirected it to the
    // matching component in its own hierarchy.
    copy->GetChild(0)->GetComponent<Button>()->Press();
    EXPECT_EQ(copy->GetComponent<BindingProbe>()->clears, 1);
    EXPECT_EQ(ownProbe->clears, 0);
}

TEST_F(Binding, ABadBindingFailsTheSceneWithAClearMessage) {
    // Each binding has one thing wrong with it. Probe carries the component and Empty carries
    // none, which tells a missing object from an object without the named component.
    const struct {
        const char* binding;
        const char* message;
    } cases[] = {
        {R"({"object": "/Probe", "method": "Nope.Clear"})", "names no component type \"Nope\""},
        {R"({"object": "/Probe", "method": "BindingProbe.Nope"})", "has no operation \"Nope\""},
        {R"({"object": "/Missing", "method": "BindingProbe.Clear"})", "names no object: \"/Missing\""},
        {R"({"object": "/Empty", "method": "BindingProbe.Clear"})", "has no BindingProbe"},
        {R"({"object": "/Probe", "method": "Clear"})", "is not written as Type.Operation"},
        {R"({"object": "/Probe", "method": "BindingProbe.Clear", "argument": 3})", "takes no argument"},
        {R"({"object": "/Probe", "method": "BindingProbe.Clear", "when": 3})", "unknown member \"when\""},
        {R"("SaveManager.Clear")", "expects a call"},
    };
    for (const auto& c : cases) {
        // The binding is spliced in as the raw JSON value of onClick, so a case can also be
        // something other than an object, as the last one is.
        const std::string scene = std::string(R"({"objects": [
            {"name": "Probe", "components": [{"type": "BindingProbe"}]}, {"name": "Empty"},
            {"name": "B", "components": [{"type": "Button", "onClick": )") + c.binding + "}]}]}";
        std::string error;
        EXPECT_FALSE(Load(scene, error)) << c.binding;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // The message must name the field too, so that the faulty binding can be found in the
        // scene.
        EXPECT_NE(error.find("onClick"), std::string::npos) << error;
    }
}

TEST_F(Binding, ACallWhoseTargetIsGoneOrGoingIsSkippedWithALogLine) {
    test::LogCapture log;
    // A reference, so it shows the lines logged after this point.
    const std::vector<std::string>& lines = log.lines;
    Object::Destroy(probe);
    button->Press();  // the same frame: the probe is queued for destruction, not yet gone
    Frame();
    button->Press();
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string& line : lines) EXPECT_NE(line.find("BindingProbe.Clear"), std::string::npos) << line;
}

TEST(UiEventListeners, AListenerMayAddOrClearListenersWhileItRuns) {
    UiEvent event;
    std::vector<std::string> log;
    event.AddListener([&] {
        log.push_back("first");
        // Every run of this listener adds another one, but an addition made during a run waits for
        // the next.
        event.AddListener([&] { log.push_back("added"); });  // runs from the next invocation
    });
    event.AddListener([&] {
        log.push_back("second");
        // In the first run the log holds two entries here, so nothing is cleared. In the second it
        // holds four: the clear drops the listener added in the first run before its turn comes,
        // and the one just added in this run.
        if (log.size() > 3) event.RemoveAllListeners();
    });
    event.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    event.Invoke();  // the clear stops the rest of this run and empties the list after it
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "first", "second"}));
    EXPECT_EQ(event.ListenerCount(), 0u);

    // A listener that rebinds the event: the old listeners go, the one it adds stays.
    event.AddListener([&] {
        log.push_back("rebind");
        // Order matters: a listener added after the clear survives it, while one added before
        // would go with the rest.
        event.RemoveAllListeners();
        event.AddListener([&] { log.push_back("rebound"); });
    });
    event.AddListener([&] { log.push_back("old"); });
    event.Invoke();
    ASSERT_EQ(event.ListenerCount(), 1u);
    event.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "first", "second", "rebind", "rebound"}));
    // Empties the event so that the counts below concern one listener alone.
    event.RemoveAllListeners();

    event.AddListener([] {});
    UiEvent copied = event;  // copies carry the bound calls only
    EXPECT_EQ(copied.ListenerCount(), 0u);
    UiEvent moved = std::move(event);
    EXPECT_EQ(moved.ListenerCount(), 1u);
}

TEST_F(Binding, ObjectActivationShowsHidesOrFlipsItsTargetOrElseItsOwnObject) {
    std::string error;
    // Open's component has a target and Panel's has none, so Panel's acts on Panel itself. Panel
    // starts hidden, which leaves Cancel out of reach until Open is tapped.
    ASSERT_TRUE(Load(R"({"objects": [{"name": "Menu", "components": [{"type": "Canvas"}], "children": [
      {"name": "Open", "position": [-300, 0, 0], "components": [
        {"type": "RectTransform", "size": [100, 100]}, {"type": "Image"},
        {"type": "ObjectActivation", "target": "/Menu/Panel"},
        {"type": "Button", "onClick": {"object": "/Menu/Open", "method": "ObjectActivation.Toggle"}}]},
      {"name": "Panel", "active": false, "components": [{"type": "ObjectActivation"}], "children": [
        {"name": "Cancel", "position": [300, 0, 0], "components": [
          {"type": "RectTransform", "size": [100, 100]}, {"type": "Image"},
          {"type": "Button", "onClick": {"object": "/Menu/Panel", "method": "ObjectActivation.Deactivate"}}]}]}]}]})",
                     error))
        << error;
    Frame();
    // Looked up while the panel is still inactive: a path also finds hidden objects.
    GameObject* panel = GameObject::Find("/Menu/Panel");
    GameObject* open = GameObject::Find("/Menu/Open");
    Tap(Screen({-300, 0}));
    EXPECT_TRUE(panel->ActiveSelf());
    Tap(Screen({300, 0}));
    EXPECT_FALSE(panel->ActiveSelf()) << "the panel's own component hid it";
    Tap(Screen({-300, 0}));
    Tap(Screen({-300, 0}));
    EXPECT_FALSE(panel->ActiveSelf()) << "flipped twice";

    auto* opener = open->GetComponent<ObjectActivation>();
    opener->Activate();
    EXPECT_TRUE(panel->ActiveSelf());
    Object::Destroy(panel);
    Frame();
    opener->Deactivate();
    opener->Toggle();
    EXPECT_TRUE(open->ActiveSelf()) << "a gone target is not replaced by the opener's own object";
}
