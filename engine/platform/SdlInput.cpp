/*
 * Translates SDL events into calls on the input system's queue. Positions are flipped to a
 * lower-left origin and scaled to drawable pixels on the way. Finger events go through a
 * process-wide slot table: a touch down claims a slot, moves and lifts look it up, and a lift
 * frees it after its own event is queued. The preferred language is separate and comes from SDL's
 * locale list.
 */
#include "engine/platform/SdlInput.h"

#include "engine/input/InputSystem.h"

#include <SDL.h>

#include <vector>

namespace engine {
namespace {

Key KeyOf(SDL_Keycode code) {
    // Relies on Key listing A to Z, and Num0 to Num9, in unbroken runs as SDL does: SDLK_c is 2
    // past SDLK_a, so it gives Key::A + 2.
    if (code >= SDLK_a && code <= SDLK_z) return Key(uint8_t(Key::A) + (code - SDLK_a));
    if (code >= SDLK_0 && code <= SDLK_9) return Key(uint8_t(Key::Num0) + (code - SDLK_0));
    switch (code) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return Key::Escape;  // the phone's back key
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Return;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_TAB: return Key::Tab;
    case SDLK_SPACE: return Key::Space;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    default: return Key::None;
    }
}

/// SDL finger ids are large and arbitrary; fingers get small ids in the order they touch, and a
/// lifted finger's id goes to the next finger down.
std::vector<SDL_FingerID>& FingerSlots() {
    static std::vector<SDL_FingerID> slots;
    return slots;
}
// Marks a slot whose finger has lifted; the slot stays in the vector so the other fingers keep
// their ids.
constexpr SDL_FingerID kFreeSlot = -1;

int FindFinger(SDL_FingerID id) {
    auto& slots = FingerSlots();
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i] == id) return int(i);
    return -1;
}

int AddFinger(SDL_FingerID id) {
    if (int slot = FindFinger(id); slot >= 0) return slot;
    auto& slots = FingerSlots();
    // The lowest free slot goes first: with fingers 0, 1 and 2 down, lifting 1 makes the next
    // finger 1, not 3.
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i] == kFreeSlot) return (slots[i] = id), int(i);
    slots.push_back(id);
    return int(slots.size() - 1);
}

}  // namespace

bool SdlInput::Handle(const SDL_Event& event, int width, int height, glm::vec2 toPixels) {
    InputSystem& input = InputSystem::Get();
    // The flip happens in window units, before scaling: with height 720 and scale 2, y = 100
    // becomes (720 - 100) * 2 = 1240.
    auto fromTop = [&](float x, float y) { return glm::vec2(x, float(height) - y) * toPixels; };
    switch (event.type) {
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // SDL gives finger positions as fractions of the window, 0 to 1, so they are brought to
        // window units first.
        const glm::vec2 p = fromTop(event.tfinger.x * float(width), event.tfinger.y * float(height));
        const int slot = event.type == SDL_FINGERDOWN ? AddFinger(event.tfinger.fingerId) : FindFinger(event.tfinger.fingerId);
        if (slot < 0) return true;  // a finger that went down before we listened
        if (event.type == SDL_FINGERDOWN) {
            input.QueueTouchDown(slot, p);
        } else if (event.type == SDL_FINGERMOTION) {
            input.QueueTouchMove(slot, p);
        } else {
            input.QueueTouchUp(slot, p);
            FingerSlots()[size_t(slot)] = kFreeSlot;
        }
        return true;
    }
    case SDL_MOUSEMOTION:
        if (event.motion.which != SDL_TOUCH_MOUSEID) input.QueuePointerMove(fromTop(float(event.motion.x), float(event.motion.y)));
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT) {
            // The position goes in before the button, so a press lands where the click was even if
            // no motion event came first.
            input.QueuePointerMove(fromTop(float(event.button.x), float(event.button.y)));
            input.QueuePointerButton(event.type == SDL_MOUSEBUTTONDOWN);
        }
        return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (Key key = KeyOf(event.key.keysym.sym); key != Key::None) input.QueueKey(key, event.type == SDL_KEYDOWN);
        return true;
    case SDL_TEXTINPUT:
        input.QueueText(event.text.text);
        return true;
    default:
        return false;
    }
}

Application::Language SdlInput::PreferredLanguage() {
    Application::Language language = Application::Language::English;
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        // The locale list ends with an entry whose language is null.
        for (const SDL_Locale* l = locales; l->language; ++l)
            if (Application::ParseLanguage(l->language, language)) break;
        SDL_free(locales);
    }
    return language;
}

}  // namespace engine
