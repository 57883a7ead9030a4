#pragma once
// The game's window with its OpenGL ES 3.0 context (SDL2). Events go to the input system through
// SdlInput, in drawable pixels: on a high-density screen the window's points are scaled, so input
// and drawing share one unit, and engine::Screen is the drawable size (its surface, which a
// resolution the game asks for does not change) from opening to closing.

#include "engine/core/Status.h"
#include <string>

struct SDL_Window;

namespace engine {

class SdlWindow {
public:
    struct Options {
        std::string title = "Firing Line";
        int width = 1280, height = 720;
        bool resizable = true;
        bool vsync = true;
        /// SDL's "offscreen" video driver: EGL rendering with no display server and no window shown.
        bool offscreen = false;
    };

    SdlWindow() = default;
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    /// Opens the window and makes its context current; failed (and nothing open) when video, the
    /// window or an ES 3.0 context cannot be had.
    Status Open(const Options& options);
    /// Releases the context and the window; the caller has freed its GL objects first.
    void Close();
    bool IsOpen() const { return window_ != nullptr; }

    /// Handles the pending events: input, minimising and closing (engine::Application::Quit); then
    /// engine::Screen takes the drawable size as its surface, so the picture follows a resize.
    void PumpEvents();
    /// Waits for the next event (at most `milliseconds`), as a minimised window does instead of drawing.
    void WaitEvent(int milliseconds);
    /// Shows the frame drawn since the last one.
    void Present();

    bool Minimised() const { return minimised_; }
    int DrawableWidth() const { return drawableWidth_; }
    int DrawableHeight() const { return drawableHeight_; }
    SDL_Window* Handle() const { return window_; }
    /// The video driver SDL uses ("x11", "wayland", "offscreen", …).
    const std::string& VideoDriver() const { return driver_; }

private:
    void UpdateSize();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool minimised_ = false;
    int windowWidth_ = 0, windowHeight_ = 0, drawableWidth_ = 0, drawableHeight_ = 0;
    std::string driver_;
};

}  // namespace engine
