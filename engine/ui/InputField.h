#pragma once
// A one-line text entry. A click gives it the focus; typed text is appended (up to
// characterLimit characters, 0 for none), Backspace removes the last character, Return ends the
// entry. A press elsewhere also ends it. The text shows in textComponent; the placeholder object
// shows while the text is empty.

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <string>

namespace engine {

class InputField final : public Selectable {
public:
    Handle<Text> textComponent;
    Handle<GameObject> placeholder;
    /// Most characters (Unicode code points) the text may hold; 0 means no limit.
    int characterLimit = 0;
    UiEvent onValueChanged, onEndEdit;

    static void Fields(FieldTable<InputField>& t) {
        SelectableFields(t);
        t.Add("text", &InputField::text_)
            .Add("textComponent", &InputField::textComponent)
            .Add("placeholder", &InputField::placeholder)
            .Add("characterLimit", &InputField::characterLimit)
            .Add("onValueChanged", &InputField::onValueChanged)
            .Add("onEndEdit", &InputField::onEndEdit)
            .Method("SetText", &InputField::SetText)
            .Method("Focus", &InputField::Focus);
    }

    const std::string& GetText() const { return text_; }
    /// Replaces the text (cut to the limit); onValueChanged runs when it changed.
    void SetText(const std::string& text);
    bool IsFocused() const { return focused_; }
    void Focus();
    /// Ends the entry: onEndEdit runs with the text.
    void EndEdit();

    void OnPointerClick(const PointerEvent&) override {
        if (IsInteractable()) Focus();
    }
    void OnDeselect() override { EndEdit(); }
    void Start() override { Show(); }
    void Update() override;
    void OnDisable() override;

private:
    void Show();
    std::string text_;
    bool focused_ = false;
};

}  // namespace engine
