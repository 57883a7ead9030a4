#pragma once
// Collects input events between frames and rolls them into the per-frame states of Input at the
// start of each frame (FramePhase::Input).
//
// Every change becomes visible for at least one frame: when a queued event would undo a change
// made earlier in the same frame (a finger lifted in the frame it touched down, a key released in
// the frame it was pressed), it and every later event wait for the next frame, in order.

#include "engine/core/Engine.h"
#include "engine/input/Input.h"

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class InputSystem final : public EngineSystem {
public:
    InputSystem();
    ~InputSystem() override;

    /// The engine's input system; null-safe readers use Current().
    static InputSystem& Get();
    static InputSystem* Current() { return current_; }

    /// Rolls the queued events into this frame's states, first in the input phase.
    void OnPhase(FramePhase phase, float deltaSeconds) override;

    // ---- fed by the platform or by scenario steps; positions in pixels from the lower-left ----
    void QueueTouchDown(int fingerId, glm::vec2 position);
    void QueueTouchMove(int fingerId, glm::vec2 position);
    void QueueTouchUp(int fingerId, glm::vec2 position);
    void QueueTouchCancel(int fingerId);
    void QueuePointerMove(glm::vec2 position);
    void QueuePointerButton(bool down);
    void QueueKey(Key key, bool down);
    void QueueText(std::string_view utf8);
    /// The window gained or lost the focus (minimised counts as lost): the game pauses while it is
    /// out of focus. An input event, so a recorded session that lost the focus replays the same.
    void QueueFocus(bool focused);
    bool HasFocus() const { return focused_; }
    size_t PendingEvents() const { return queue_.size(); }

    /// Touches also drive the primary pointer (as on a phone); off for platforms that send both.
    bool touchesDrivePointer = true;

    const std::vector<Touch>& Touches() const { return touches_; }

    enum class Kind : uint8_t { TouchDown, TouchMove, TouchUp, TouchCancel, PointerMove, PointerButton, KeyEvent, Text, Focus };
    /// One queued event. A Text event's characters are handed beside it (see Listener).
    struct Event {
        Kind kind;
        bool down = false;
        Key key = Key::None;
        int id = 0;
        glm::vec2 position{0};
        uint32_t textBegin = 0, textLength = 0;
    };
    /// Told of each event as the input phase applies it, in order, with a Text event's characters:
    /// what a session recorder keeps. Queuing the same events before the same frames replays it.
    using Listener = void (*)(void* user, const Event& event, std::string_view text);
    void SetListener(Listener listener, void* user) { listener_ = listener, listenerUser_ = user; }
    /// Queues an event as the Queue* calls above do (a Text event takes `text`).
    void Queue(const Event& event, std::string_view text = {});

private:
    // This frame's states, rolled from the queue in the input phase and read through Input.
    friend class Input;
    bool pointerDown = false, pointerUp = false, pointerHeld = false, pointerPresent = false;
    glm::vec2 pointerPosition{0}, pointerDelta{0};
    std::bitset<size_t(Key::Count)> keysHeld, keysDown, keysUp;
    std::string text;

    void BeginFrame();
    /// Applies one event; false when it must wait for the next frame.
    bool Apply(const Event& e);
    Touch* FindTouch(int fingerId);
    bool PressPointer(glm::vec2 position, bool dryRun);
    bool ReleasePointer(glm::vec2 position, bool dryRun);

    static inline InputSystem* current_ = nullptr;
    std::vector<Event> queue_;
    std::string queuedText_;
    std::vector<Touch> touches_;
    std::vector<glm::vec2> lastPositions_;  // per touch, at the end of the last frame
    int pointerFinger_ = -1;
    bool focused_ = true;
    bool focusChanged_ = false;  // this frame: a second change waits for the next one  // the finger that holds the pointer down
    Listener listener_ = nullptr;
    void* listenerUser_ = nullptr;
};

}  // namespace engine
