#pragma once
// The game driven through SDL's own event queue: a 1280 × 720 window of SDL's offscreen driver, a
// mouse whose presses and moves are pushed into that queue, and a frame driver that plays each
// frame's input and pumps the window's events before the frame, as a player's hand reaches the game.

#include "app/runner/HeadlessRunner.h"
#include "engine/core/Application.h"
#include "engine/platform/SdlWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace test {

inline constexpr int kWindowWidth = 1280, kWindowHeight = 720;

/// Opens `window` on SDL's offscreen driver: SDL's own event queue, with no display server to wait for.
inline engine::Status OpenOffscreenWindow(engine::SdlWindow& window) {
    engine::SdlWindow::Options options;
    options.width = kWindowWidth, options.height = kWindowHeight;
    options.offscreen = true;
    options.vsync = false;
    options.resizable = false;
    return window.Open(options);
}

/// The left mouse button over a window, at points from the window's top-left; each event's motion
/// is counted from the last event's point.
class SdlMouse {
public:
    explicit SdlMouse(engine::SdlWindow& window) : window_(window) {}

    void Press(int x, int y) { Button(SDL_MOUSEBUTTONDOWN, x, y); }
    void Release(int x, int y) { Button(SDL_MOUSEBUTTONUP, x, y); }
    /// Lifts the button where the last event left the mouse.
    void Release() { Release(x_, y_); }
    /// Moves the mouse with the button held.
    void MoveTo(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = SDL_GetWindowID(window_.Handle());
        e.motion.state = SDL_BUTTON_LMASK;
        e.motion.x = x, e.motion.y = y;
        e.motion.xrel = x - x_, e.motion.yrel = y - y_;
        Push(e, x, y);
    }

private:
    void Button(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = SDL_GetWindowID(window_.Handle());
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x, e.button.y = y;
        Push(e, x, y);
    }
    void Push(SDL_Event& e, int x, int y) {
        x_ = x, y_ = y;
        EXPECT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    engine::SdlWindow& window_;
    int x_ = 0, y_ = 0;
};

/// Paces a run in a window at the fixed frame time: the engine's screen is the window's drawable
/// size, and before each frame Act(frame) plays that frame's input (the first frame is 1), then the
/// window's events are pumped.
class WindowHand : public app::FrameDriver {
public:
    explicit WindowHand(engine::SdlWindow& window) : window_(window) {}

    bool Started(std::string&) override {
        engine::Screen::SetSurface(window_.DrawableWidth(), window_.DrawableHeight());
        return true;
    }
    bool BeginFrame(float fixedFrameTime, float& seconds) final {
        seconds = fixedFrameTime;
        Act(++frame_);
        window_.PumpEvents();
        return true;
    }

protected:
    virtual void Act(int64_t frame) = 0;

    engine::SdlWindow& window_;

private:
    int64_t frame_ = 0;
};

}  // namespace test
