#pragma once
// This frame's touch, pointer and key input. The platform (or a headless scenario) queues events
// on the InputSystem; the input phase at the start of each frame turns them into the states read
// here, which then stay fixed for the whole frame.

#include <glm/vec2.hpp>

#include <cstdint>
#include <string_view>

namespace engine {

/// Keys the game and the interface read. Escape is the device's back key.
enum class Key : uint8_t {
    None,
    Escape, Return, Backspace, Delete, Tab, Space, Left, Right, Up, Down,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Count
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen. Positions are pixels from the lower-left corner.
struct Touch {
    int fingerId = -1;
    TouchPhase phase = TouchPhase::Canceled;
    glm::vec2 position{0};
    /// Movement since the last frame; zero in the frame the touch began.
    glm::vec2 deltaPosition{0};
};

class Input {
public:
    /// Fingers on the screen this frame, including those lifted this frame (phase Ended).
    static int TouchCount();
    /// Touch `index` in the order the fingers went down; an out-of-range index reads as a
    /// cancelled touch at the origin.
    static const Touch& GetTouch(int index);

    /// The primary pointer: the mouse's main button, or the first finger (touches drive it too).
    static bool PointerDown();  ///< went down this frame
    static bool PointerUp();    ///< went up this frame
    static bool PointerHeld();  ///< is down now (also in the frame it went down)
    static glm::vec2 PointerPosition();
    static glm::vec2 PointerDelta();
    /// True once a mouse or finger has given a position.
    static bool PointerPresent();

    static bool GetKeyDown(Key key);
    static bool GetKey(Key key);
    static bool GetKeyUp(Key key);
    /// The device's back key (Escape) was pressed this frame.
    static bool BackKeyDown() { return GetKeyDown(Key::Escape); }
    /// Text typed this frame, UTF-8.
    static std::string_view InputString();

    /// "Escape" (also "Back"), "Return" (also "Enter"), "N", "7", ...; Key::None when unknown.
    static Key KeyFromName(std::string_view name);
    static const char* KeyName(Key key);
};

}  // namespace engine
