/*
 * Drives buttons, scroll views, switches, input fields and sliders with queued touches, text and
 * keys, then reads back their state and the events they raised. Queued input takes effect when a
 * frame runs, so tests queue first, call Frame and check afterwards, while calls made in code,
 * such as Focus or SetValue, show at once. Positions are given in layout units from the centre of
 * the canvas and converted to pixels by Screen. The scroll tests share one setup, with a clickable
 * card on the content, because a press there could mean either a click or a drag.
 */
#include "UiFixture.h"

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/ToggleSwitch.h"

using namespace engine;

namespace {

class Controls : public UiFixture {
protected:
    /// A 600 x 200 scroll view at the centre with 1200-wide content holding a button.
    void MakeScrollView() {
        // The content is 600 units wider than the view, so its centre can move 300 either way
        // before an edge comes inside the view.
        view = Element("View", nullptr, {0, 0}, {600, 200});
        scroll = view->AddComponent<ScrollView>();
        GameObject* contentObject = GameObject::Create("Content", view);
        auto* rect = contentObject->AddComponent<RectTransform>();
        rect->sizeDelta = {1200, 200};
        scroll->content = Handle<RectTransform>(rect);
        // Sideways movement alone is left on, so a drag that also moves vertically must leave the
        // content's Y at 0.
        scroll->vertical = false;
        card = Element("Card", contentObject, {0, 0}, {200, 160});
        cardButton = card->AddComponent<Button>();
        cardButton->onClick.AddListener([this] { ++clicks; });
    }
    // Relative to the view and in layout units, so it does not change with the screen resolution.
    glm::vec3 ContentPosition() const { return scroll->content->transform().LocalPosition(); }

    // Null until MakeScrollView has run.
    GameObject* view = nullptr;
    GameObject* card = nullptr;
    ScrollView* scroll = nullptr;
    Button* cardButton = nullptr;
    int clicks = 0;
};

}  // namespace

TEST_F(Controls, AClickNeedsTheReleaseOverThePressedButton) {
    GameObject* b = Element("B", nullptr, {0, 0}, {200, 100});
    auto* button = b->AddComponent<Button>();
    // Hides the fixture's clicks, which counts the scroll card's clicks.
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });

    input.QueueTouchDown(0, Screen({0, 0}));
    Frame();
    EXPECT_TRUE(button->IsPressed());
    // The button ends at x = 100, so 300 is well off it.
    input.QueueTouchMove(0, Screen({300, 0}));  // slide off; buttons take no drag
    Frame();
    input.QueueTouchUp(0, Screen({300, 0}));
    Frame();
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->IsPressed());

    Drag(Screen({-50, 0}), Screen({50, 20}), 3);  // moved, but released over it
    EXPECT_EQ(clicks, 1);
}

TEST_F(Controls, DraggingAScrollViewOverACardMovesTheContentAndCancelsTheCardsClick) {
    Screen::SetResolution(2560, 1440);  // two pixels per layout unit
    MakeScrollView();
    // Without inertia the content stays where the drag left it, which makes the exact position
    // below predictable.
    scroll->inertia = false;
    Frame();
    Drag(Screen({0, 0}), Screen({-150, 30}), 5);
    // The release at (-150, 30) is still over the card, which by then spans x -220 to -20, so it
    // is the drag that cancels the click, not the place of the release.
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(cardButton->IsPressed());
    // The drag begins at the first move (60 pixels, past the threshold); the content follows the
    // pointer from there, in layout units and along X only.
    EXPECT_NEAR(ContentPosition().x, -150 - -30, 1e-3f);
    EXPECT_EQ(ContentPosition().y, 0);

    // The view sits at the centre of the canvas and the card at the centre of the content, so the
    // content's position is also the card's layout position.
    Tap(Screen(glm::vec2(ContentPosition())));  // a tap on the card still clicks it
    EXPECT_EQ(clicks, 1);
}

TEST_F(Controls, ReleasedContentGlidesOnSlowingDownAndUnrestrictedContentMayLeaveTheView) {
    MakeScrollView();
    // Has to be set: left alone, a scroll view is elastic and would pull the content back.
    scroll->movementType = ScrollView::MovementType::Unrestricted;
    Frame();
    Drag(Screen({0, 0}), Screen({-400, 0}), 4);  // fast: 100 units a frame
    const float released = ContentPosition().x;
    const float speed = scroll->velocity.x;
    EXPECT_LT(speed, -1000);
    Frame();
    const float step1 = ContentPosition().x - released;
    Frame();
    const float step2 = ContentPosition().x - released - step1;
    EXPECT_LT(step1, 0);
    EXPECT_LT(step2, 0);
    // Both steps are negative, so the greater one is the shorter move.
    EXPECT_GT(step2, step1);  // slower
    for (int i = 0; i < 600; ++i) Frame();
    // The glide ends at exactly zero rather than creeping on with an ever smaller speed.
    EXPECT_EQ(scroll->velocity, glm::vec2(0));
    EXPECT_LT(ContentPosition().x, -600);  // past the clamped edge at -300
}

TEST_F(Controls, ClampedContentStaysInsideTheView) {
    MakeScrollView();
    scroll->movementType = ScrollView::MovementType::Clamped;
    Frame();
    Drag(Screen({0, 0}), Screen({-500, 0}), 5);
    // The first of the five moves only starts the drag, so the pointer asks for -400 and the clamp
    // holds the content at -300.
    EXPECT_FLOAT_EQ(ContentPosition().x, -300);  // 1200 wide content, 600 wide view
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_FLOAT_EQ(ContentPosition().x, -300);
    Drag(Screen({0, 0}), Screen({500, 0}), 5);
    // The second drag itself moves the content 400 units, from -300 to about 100; the glide after
    // the release covers the rest and stops at the edge.
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_FLOAT_EQ(ContentPosition().x, 300);
}

TEST_F(Controls, ElasticContentSpringsBackAfterRelease) {
    // movementType is left at its default, which is elastic.
    MakeScrollView();
    Frame();
    Drag(Screen({0, 0}), Screen({-500, 0}), 5);
    EXPECT_LT(ContentPosition().x, -300);  // pulled past the edge
    EXPECT_GT(ContentPosition().x, -490);  // against resistance
    for (int i = 0; i < 120; ++i) Frame();
    // The spring closes in on the edge gradually, hence the tolerance of half a unit.
    EXPECT_NEAR(ContentPosition().x, -300, 0.5f);
}

TEST_F(Controls, ASwitchFlipsOnClickAndRunsItsOnAndOffActions) {
    GameObject* s = Element("Shadows", nullptr, {0, 0});
    auto* toggle = s->AddComponent<ToggleSwitch>();
    std::vector<std::string> log;
    toggle->onValueChanged.AddListener([&](const Value& v) { log.push_back(v.AsBool() ? "changed:on" : "changed:off"); });
    toggle->onTurnOn.AddListener([&] { log.push_back("on"); });
    toggle->onTurnOff.AddListener([&] { log.push_back("off"); });

    Tap(Screen({0, 0}));
    // The switch starts on, so the first tap turns it off.
    EXPECT_FALSE(toggle->IsOn());
    toggle->Toggle();
    toggle->SetIsOn(true);  // already on: nothing runs
    // Each flip reports the change before it runs the matching on or off action, whether it came
    // from a tap or from code.
    EXPECT_EQ(log, (std::vector<std::string>{"changed:off", "off", "changed:on", "on"}));
}

TEST_F(Controls, AnInputFieldTakesTypedTextWithinItsLimitUntilAPressElsewhere) {
    GameObject* f = Element("NameField", nullptr, {0, 100}, {400, 60});
    auto* field = f->AddComponent<InputField>();
    GameObject* label = GameObject::Create("Text", f);
    field->textComponent = Handle<Text>(label->AddComponent<Text>());
    GameObject* placeholder = GameObject::Create("Placeholder", f);
    field->placeholder = Handle<GameObject>(placeholder);
    // The limit counts characters, not bytes: three Hangul syllables of three UTF-8 bytes each
    // plus the x make four characters in ten bytes.
    field->characterLimit = 4;
    std::vector<std::string> ended;
    field->onEndEdit.AddListener([&](const Value& v) { ended.push_back(v.AsString()); });
    Frame();
    EXPECT_TRUE(placeholder->ActiveSelf());

    input.QueueText("ab");  // typed before the focus: ignored
    Frame();
    EXPECT_FALSE(EventSystem::Get().TextEntryActive());
    Tap(Screen({0, 100}));
    ASSERT_TRUE(field->IsFocused());
    EXPECT_TRUE(EventSystem::Get().TextEntryActive());
    // The hex escape ends before the y, which is not a hex digit, so the text holds the control
    // character followed by yz.
    input.QueueText("김철수x\x01yz");  // three Hangul syllables, then past the limit
    Frame();
    EXPECT_EQ(field->GetText(), "김철수x");
    EXPECT_FALSE(placeholder->ActiveSelf());
    // Removes the x; the second press below removes the last syllable, all three bytes of it.
    input.QueueKey(Key::Backspace, true);
    Frame();
    input.QueueKey(Key::Backspace, false);
    input.QueueKey(Key::Backspace, true);  // pressed again: shows in the frame after the release
    Frame();
    Frame();
    EXPECT_EQ(field->GetText(), "김철");  // whole characters go
    EXPECT_EQ(label->GetComponent<Text>()->text, "김철");

    Tap(Screen({0, -200}));  // a press on nothing ends the entry
    EXPECT_FALSE(field->IsFocused());
    EXPECT_FALSE(EventSystem::Get().TextEntryActive());
    // The end is reported once, with the final text, and not for each character typed.
    EXPECT_EQ(ended, std::vector<std::string>{"김철"});
    input.QueueText("z");
    Frame();
    EXPECT_EQ(field->GetText(), "김철");

    // Focusing another field in code ends this entry: typing reaches one field only.
    auto* other = Element("CodeField", nullptr, {0, -100}, {400, 60})->AddComponent<InputField>();
    Tap(Screen({0, 100}));
    ASSERT_TRUE(field->IsFocused());
    other->Focus();
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(EventSystem::Get().Selected(), other);
    // The second entry ended without an edit and is reported all the same.
    EXPECT_EQ(ended, (std::vector<std::string>{"김철", "김철"}));
    input.QueueText("q");
    Frame();
    EXPECT_EQ(field->GetText(), "김철");
    EXPECT_EQ(other->GetText(), "q");
}

TEST_F(Controls, ASlidersFillAndHandleFollowItsValueFromTheLoadOnward) {
    std::string error;
    // The slider is 300 wide, so it runs from -150 to 150. The fill stretches with its parent and
    // is 8 units shorter, giving a height of 32. Its X of 40 is meant to be overwritten by the
    // slider, while its Y of 3 and the knob's Y of 5 must survive.
    ASSERT_TRUE(Load(R"({"objects": [{"name": "Hud", "components": [{"type": "Canvas"}], "children": [
      {"name": "Zoom", "position": [0, 100, 0], "components": [
        {"type": "RectTransform", "size": [300, 40]}, {"type": "Image"},
        {"type": "Slider", "minValue": 6, "maxValue": 12, "value": 8,
         "fillRect": "/Hud/Zoom/Fill", "handleRect": "/Hud/Zoom/Knob"}],
       "children": [
        {"name": "Fill", "position": [40, 3, 0], "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, -8]}]},
        {"name": "Knob", "position": [0, 5, 0], "components": [{"type": "RectTransform", "size": [30, 30]}]}]}]}]})",
                     error))
        << error;
    Frame();
    auto* slider = GameObject::Find("/Hud/Zoom")->GetComponent<Slider>();
    GameObject* fill = GameObject::Find("/Hud/Zoom/Fill");
    GameObject* knob = GameObject::Find("/Hud/Zoom/Knob");
    // The fill's span and the knob's centre along the slider, and what the moves leave alone.
    auto expectAt = [&](float value, float right) {
        // The lambda's checks sit on the same lines for every call, so the trace tells which value
        // failed.
        SCOPED_TRACE(value);
        EXPECT_FLOAT_EQ(slider->Value(), value);
        const UiRect r = fill->GetComponent<RectTransform>()->LocalRect();
        const glm::vec3 f = fill->transform.LocalPosition();
        // The rectangle is relative to the fill's own position, so the two are added to get its
        // edges along the slider; the left edge stays at the slider's left end for every value.
        EXPECT_NEAR(f.x + r.min.x, -150, 1e-3);
        EXPECT_NEAR(f.x + r.max.x, right, 1e-3);
        EXPECT_NEAR(r.Size().y, 32, 1e-3);
        EXPECT_EQ(f.y, 3);
        EXPECT_NEAR(knob->transform.LocalPosition().x, right, 1e-3);
        EXPECT_EQ(knob->transform.LocalPosition().y, 5);
    };
    // (8 - 6) / (12 - 6) is one third, and a third of 300 from -150 is -50.
    expectAt(8, -50);
    Drag(Screen({0, 100}), Screen({400, 100}), 4);  // past the right end
    expectAt(12, 150);
    // Skips the event but still moves the fill and the knob.
    slider->SetValueWithoutNotify(6);
    expectAt(6, -150);
    slider->SetValue(9);
    expectAt(9, 0);
}
