/*
 * Queues input events as they arrive and, in the engine's input phase, applies them in order to
 * the touch, pointer, key and text states that stay fixed for the frame. BeginFrame first clears
 * what lasts a single frame, then feeds events to Apply until one is refused; the refused event
 * and those behind it stay queued. Touches can also drive the pointer, through the same press and
 * release helpers as the mouse button. Two pairs must stay in step: touches_ with lastPositions_
 * by index, and queued Text events with the characters in queuedText_.
 */
#include "engine/input/InputSystem.h"


#include <algorithm>
#include <cassert>

namespace engine {

InputSystem::InputSystem() {
    assert(current_ == nullptr && "one input system at a time");
    current_ = this;
    queue_.reserve(64);
    touches_.reserve(10);
    lastPositions_.reserve(10);
}

InputSystem::~InputSystem() {
    if (current_ == this) current_ = nullptr;
}

InputSystem& InputSystem::Get() {
    if (current_) return *current_;
    return Engine::Get().GetSystem<InputSystem>();
}

void InputSystem::OnPhase(FramePhase phase, float) {
    if (phase == FramePhase::Input) BeginFrame();
}

void InputSystem::QueueTouchDown(int fingerId, glm::vec2 position) {
    queue_.push_back({.kind = Kind::TouchDown, .id = fingerId, .position = position});
}
void InputSystem::QueueTouchMove(int fingerId, glm::vec2 position) {
    queue_.push_back({.kind = Kind::TouchMove, .id = fingerId, .position = position});
}
void InputSystem::QueueTouchUp(int fingerId, glm::vec2 position) {
    queue_.push_back({.kind = Kind::TouchUp, .id = fingerId, .position = position});
}
void InputSystem::QueueTouchCancel(int fingerId) { queue_.push_back({.kind = Kind::TouchCancel, .id = fingerId}); }
void InputSystem::QueuePointerMove(glm::vec2 position) {
    queue_.push_back({.kind = Kind::PointerMove, .position = position});
}
void InputSystem::QueueFocus(bool focused) { queue_.push_back({.kind = Kind::Focus, .down = focused}); }
void InputSystem::QueuePointerButton(bool down) { queue_.push_back({.kind = Kind::PointerButton, .down = down}); }
void InputSystem::QueueKey(Key key, bool down) {
    // Keys index the held, down and up bitsets in Apply, so None and values from Count upwards are
    // dropped before they reach the queue.
    if (key == Key::None || key >= Key::Count) return;
    queue_.push_back({.kind = Kind::KeyEvent, .down = down, .key = key});
}
void InputSystem::QueueText(std::string_view utf8) {
    if (utf8.empty()) return;
    Event e{.kind = Kind::Text};
    // The event keeps an offset and a length rather than a view, because appending may move the
    // buffer. Queuing "ab" and then "c" into an empty buffer gives ranges 0+2 and 2+1.
    e.textBegin = uint32_t(queuedText_.size());
    e.textLength = uint32_t(utf8.size());
    queuedText_.append(utf8);
    queue_.push_back(e);
}

void InputSystem::Queue(const Event& event, std::string_view text) {
    // The offsets inside a passed Text event are ignored: its characters are stored afresh from
    // `text`, which gives it a range in this queue's own buffer.
    if (event.kind == Kind::Text) return QueueText(text);
    if (event.kind == Kind::KeyEvent) return QueueKey(event.key, event.down);
    queue_.push_back(event);
}

Touch* InputSystem::FindTouch(int fingerId) {
    for (Touch& t : touches_)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

// Returns false when the press must wait. A dry run gives the same answer without changing
// anything, so a touch can ask before its own state is altered.
bool InputSystem::PressPointer(glm::vec2 position, bool dryRun) {
    if (pointerUp) return false;  // released earlier this frame: the new press shows next frame
    if (dryRun) return true;
    pointerPosition = position;
    pointerPresent = true;
    if (!pointerHeld) {
        pointerHeld = true;
        pointerDown = true;
    }
    return true;
}

bool InputSystem::ReleasePointer(glm::vec2 position, bool dryRun) {
    if (pointerDown) return false;  // pressed this frame: the release shows next frame
    if (dryRun) return true;
    pointerPosition = position;
    if (pointerHeld) {
        pointerHeld = false;
        pointerUp = true;
    }
    return true;
}

bool InputSystem::Apply(const Event& e) {
    switch (e.kind) {
    case Kind::TouchDown: {
        if (Touch* t = FindTouch(e.id)) {
            // A lifted finger keeps its entry until the next BeginFrame. A new touch with the same
            // id waits for that, so an id never has two entries.
            if (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) return false;
            return Apply({.kind = Kind::TouchMove, .id = e.id, .position = e.position});  // a repeated down
        }
        // Only a finger that lands while the pointer is free takes it over; further fingers are
        // tracked as touches alone.
        const bool drives = touchesDrivePointer && pointerFinger_ < 0 && !pointerHeld;
        if (drives && !PressPointer(e.position, true)) return false;
        touches_.push_back({e.id, TouchPhase::Began, e.position, glm::vec2(0)});
        lastPositions_.push_back(e.position);
        if (drives) {
            PressPointer(e.position, false);
            pointerFinger_ = e.id;
        }
        return true;
    }
    case Kind::TouchMove: {
        Touch* t = FindTouch(e.id);
        if (!t) return true;
        if (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) return false;
        t->position = e.position;
        if (t->phase != TouchPhase::Began) {
            // Measured from the end of the last frame, so several moves add up: from x = 10, moves
            // to 12 and then 15 leave a delta of 5, not 3.
            t->deltaPosition = e.position - lastPositions_[size_t(t - touches_.data())];
            t->phase = t->deltaPosition == glm::vec2(0) ? TouchPhase::Stationary : TouchPhase::Moved;
        }
        if (pointerFinger_ == e.id) pointerPosition = e.position;
        return true;
    }
    case Kind::TouchUp:
    case Kind::TouchCancel: {
        Touch* t = FindTouch(e.id);
        // An unknown or already lifted finger has nothing to end. Returning true consumes the
        // event; false would hold up the queue behind it.
        if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) return true;
        if (t->phase == TouchPhase::Began) return false;
        // A cancel is queued without a position, so the finger ends where it was last seen.
        const glm::vec2 at = e.kind == Kind::TouchUp ? e.position : t->position;
        const bool drives = pointerFinger_ == e.id;
        if (drives && !ReleasePointer(at, true)) return false;
        t->deltaPosition = at - lastPositions_[size_t(t - touches_.data())];
        t->position = at;
        t->phase = e.kind == Kind::TouchUp ? TouchPhase::Ended : TouchPhase::Canceled;
        if (drives) {
            ReleasePointer(at, false);
            pointerFinger_ = -1;
        }
        return true;
    }
    case Kind::PointerMove:
        pointerPosition = e.position;
        pointerPresent = true;
        return true;
    case Kind::PointerButton:
        if (e.down) {
            if (pointerHeld) return true;
            return PressPointer(pointerPosition, false);
        }
        if (!pointerHeld) return true;
        if (!ReleasePointer(pointerPosition, true)) return false;
        ReleasePointer(pointerPosition, false);
        pointerFinger_ = -1;
        return true;
    case Kind::KeyEvent: {
        const size_t k = size_t(e.key);
        if (e.down) {
            if (keysHeld[k]) return true;  // auto-repeat
            if (keysUp[k]) return false;
            keysHeld[k] = keysDown[k] = true;
        } else {
            if (!keysHeld[k]) return true;
            if (keysDown[k]) return false;
            keysHeld[k] = false;
            keysUp[k] = true;
        }
        return true;
    }
    case Kind::Text:
        text.append(queuedText_, e.textBegin, e.textLength);
        return true;
    case Kind::Focus:
        // A repeat of the current focus state is consumed without another call to Pause.
        if (e.down == focused_) return true;
        if (focusChanged_) return false;
        focused_ = e.down;
        focusChanged_ = true;
        Engine::Get().Pause(this, !focused_);
        return true;
    }
    return true;
}

void InputSystem::BeginFrame() {
    // Fingers lifted last frame are gone; the others start this frame without movement.
    size_t out = 0;
    // Compacts both arrays in place, keeping the order in which the fingers went down. The current
    // position becomes the baseline for this frame's deltas.
    for (size_t i = 0; i < touches_.size(); ++i) {
        Touch t = touches_[i];
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = glm::vec2(0);
        touches_[out] = t;
        lastPositions_[out] = t.position;
        ++out;
    }
    touches_.resize(out);
    lastPositions_.resize(out);

    // Only the edges and the text are reset; the held states carry over until a release is
    // applied.
    pointerDown = pointerUp = false;
    const glm::vec2 lastPointerPosition = pointerPosition;
    keysDown.reset();
    keysUp.reset();
    text.clear();
    focusChanged_ = false;

    size_t applied = 0;
    // With down, up and a key press queued for a new finger, this frame applies the down and stops
    // at the up. The next frame takes the up and then the key.
    while (applied < queue_.size() && Apply(queue_[applied])) {
        // Called only after Apply accepted the event, so one that waits is reported once, in the
        // frame it takes effect.
        if (listener_) {
            const Event& e = queue_[applied];
            listener_(listenerUser_, e, e.kind == Kind::Text ? std::string_view(queuedText_).substr(e.textBegin, e.textLength) : std::string_view());
        }
        ++applied;
    }
    queue_.erase(queue_.begin(), queue_.begin() + std::ptrdiff_t(applied));
    // Waiting Text events still point into this buffer by offset, so it can be emptied only once
    // the queue is.
    if (queue_.empty()) queuedText_.clear();

    pointerDelta = pointerPosition - lastPointerPosition;
}

}  // namespace engine
