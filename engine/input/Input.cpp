/*
 * Answers input queries from the current InputSystem, which holds the state of the frame. When no
 * system exists, the queries return neutral values (false, zero, empty), so callers need no check
 * of their own. Key names are translated in both directions from one table plus the letter and
 * digit ranges.
 */
#include "engine/input/Input.h"

#include "engine/input/InputSystem.h"

#include <cassert>
#include <cctype>
#include <string>

namespace engine {
namespace {

// Has static storage because GetTouch() returns it by reference.
const Touch kNoTouch{};

struct KeyNameEntry {
    const char* name;
    Key key;
};

// Named keys; letters and digits are spelled by their character.
constexpr KeyNameEntry kKeyNames[] = {
    {"Escape", Key::Escape}, {"Back", Key::Escape},     {"Return", Key::Return}, {"Enter", Key::Return},
    {"Backspace", Key::Backspace}, {"Delete", Key::Delete}, {"Tab", Key::Tab},   {"Space", Key::Space},
    {"Left", Key::Left},     {"Right", Key::Right},     {"Up", Key::Up},         {"Down", Key::Down},
};

bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts matter: std::tolower() is undefined for negative char values, which non-ASCII
    // bytes can be.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

}  // namespace

int Input::TouchCount() {
    const InputSystem* s = InputSystem::Current();
    return s ? int(s->Touches().size()) : 0;
}

const Touch& Input::GetTouch(int index) {
    const InputSystem* s = InputSystem::Current();
    // A bad index stops builds with asserts enabled; with NDEBUG the next line returns the neutral
    // touch.
    assert(s && index >= 0 && index < int(s->Touches().size()) && "no such touch");
    if (!s || index < 0 || index >= int(s->Touches().size())) return kNoTouch;
    return s->Touches()[size_t(index)];
}

bool Input::PointerDown() { return InputSystem::Current() && InputSystem::Current()->pointerDown; }
bool Input::PointerUp() { return InputSystem::Current() && InputSystem::Current()->pointerUp; }
bool Input::PointerHeld() { return InputSystem::Current() && InputSystem::Current()->pointerHeld; }
bool Input::PointerPresent() { return InputSystem::Current() && InputSystem::Current()->pointerPresent; }
glm::vec2 Input::PointerPosition() {
    return InputSystem::Current() ? InputSystem::Current()->pointerPosition : glm::vec2(0);
}
glm::vec2 Input::PointerDelta() { return InputSystem::Current() ? InputSystem::Current()->pointerDelta : glm::vec2(0); }

bool Input::GetKeyDown(Key key) {
    // The range test comes first, since Key::Count and above would index past the key states.
    return key < Key::Count && InputSystem::Current() && InputSystem::Current()->keysDown[size_t(key)];
}
bool Input::GetKey(Key key) {
    return key < Key::Count && InputSystem::Current() && InputSystem::Current()->keysHeld[size_t(key)];
}
bool Input::GetKeyUp(Key key) {
    return key < Key::Count && InputSystem::Current() && InputSystem::Current()->keysUp[size_t(key)];
}

std::string_view Input::InputString() {
    // A view into the system's own buffer, which the next BeginFrame() clears and refills; copy
    // the text to keep it longer.
    return InputSystem::Current() ? std::string_view(InputSystem::Current()->text) : std::string_view();
}

Key Input::KeyFromName(std::string_view name) {
    for (const auto& e : kKeyNames)
        if (SameLetters(name, e.name)) return e.key;
    // Single characters map by offset, which relies on A to Z and Num0 to Num9 being contiguous in
    // Key: "n" becomes 'N' and lands 13 after Key::A.
    if (name.size() == 1) {
        const char c = char(std::toupper(static_cast<unsigned char>(name[0])));
        if (c >= 'A' && c <= 'Z') return Key(uint8_t(Key::A) + (c - 'A'));
        if (c >= '0' && c <= '9') return Key(uint8_t(Key::Num0) + (c - '0'));
    }
    return Key::None;
}

const char* Input::KeyName(Key key) {
    // One buffer holds "A", "B" and so on, each followed by a terminator, so every name takes two
    // bytes. Key::C starts at 2 * 2 = 4 and Key::Num7 at 2 * (26 + 7) = 66. Being static, it keeps
    // the returned pointers valid.
    static const std::string letters = [] {
        std::string s;
        for (char c = 'A'; c <= 'Z'; ++c) s += c, s += '\0';
        for (char c = '0'; c <= '9'; ++c) s += c, s += '\0';
        return s;
    }();
    if (key >= Key::A && key <= Key::Z) return letters.data() + 2 * (size_t(key) - size_t(Key::A));
    if (key >= Key::Num0 && key <= Key::Num9) return letters.data() + 2 * (26 + size_t(key) - size_t(Key::Num0));
    // The first entry for a key wins, so Key::Escape is named "Escape" and not "Back"; table order
    // matters here.
    for (const auto& e : kKeyNames)
        if (e.key == key) return e.name;
    return "None";
}

}  // namespace engine
