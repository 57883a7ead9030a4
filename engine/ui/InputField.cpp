/*
 * Holds the text, focus and editing of a text entry. Focus is kept twice, in focused_ and as the
 * event system's selection, and Focus and EndEdit keep the two in step. Edits from code and from
 * typing go through AppendLimited, then Show, then onValueChanged.
 */
#include "engine/ui/InputField.h"

#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"

namespace engine {

namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

size_t CodePoints(std::string_view s) {
    size_t n = 0;
    for (unsigned char c : s) n += !IsContinuation(c);
    return n;
}

/// Appends whole code points of `add` to `text` while the limit allows; skips control characters.
void AppendLimited(std::string& text, std::string_view add, int limit) {
    size_t count = CodePoints(text);
    for (size_t i = 0; i < add.size();) {
        size_t len = 1;
        while (i + len < add.size() && IsContinuation(static_cast<unsigned char>(add[i + len]))) ++len;
        const unsigned char lead = static_cast<unsigned char>(add[i]);
        if (lead >= 0x20 && lead != 0x7F) {
            // With limit 3, adding "ab" to "né" (3 bytes, 2 code points) appends only "a".
            if (limit > 0 && count >= size_t(limit)) break;
            text.append(add.substr(i, len));
            ++count;
        }
        i += len;
    }
}

void RemoveLastCodePoint(std::string& text) {
    // For "é" (C3 A9) the continuation byte A9 goes first, then the lead byte C3 ends the loop.
    while (!text.empty()) {
        const unsigned char c = static_cast<unsigned char>(text.back());
        text.pop_back();
        if (!IsContinuation(c)) break;
    }
}

}  // namespace

void InputField::Show() {
    if (Text* t = textComponent.Get()) t->text = text_;
    if (GameObject* p = placeholder.Get()) p->SetActive(text_.empty());
}

void InputField::SetText(const std::string& text) {
    std::string limited;
    AppendLimited(limited, text, characterLimit);
    // Compared after the cut, so a text that differs only beyond the limit raises no event.
    if (limited == text_) return;
    text_ = std::move(limited);
    Show();
    onValueChanged.Invoke(Value(text_));
}

void InputField::Focus() {
    if (focused_) return;
    focused_ = true;
    EventSystem::Get().SetSelected(this);
}

void InputField::EndEdit() {
    if (!focused_) return;
    // Cleared first: SetSelected(nullptr) calls OnDeselect, which calls EndEdit again, and that
    // call must return at once so onEndEdit runs once.
    focused_ = false;
    if (EventSystem* events = EventSystem::Current(); events && events->Selected() == this) events->SetSelected(nullptr);
    onEndEdit.Invoke(Value(text_));
}

void InputField::Update() {
    if (!focused_) return;
    const std::string_view typed = Input::InputString();
    const bool erase = Input::GetKeyDown(Key::Backspace);
    if (!typed.empty() || erase) {  // a frame without typing copies nothing
        std::string edited = text_;
        AppendLimited(edited, typed, characterLimit);
        // Typing "b" and Backspace in one frame cancel out, so no event follows.
        if (erase) RemoveLastCodePoint(edited);
        if (edited != text_) {
            text_ = std::move(edited);
            Show();
            onValueChanged.Invoke(Value(text_));
        }
    }
    // Comes last so onEndEdit gets the characters typed in this frame.
    if (Input::GetKeyDown(Key::Return)) EndEdit();
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    EndEdit();
}

}  // namespace engine
