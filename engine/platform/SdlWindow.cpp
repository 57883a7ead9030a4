#include "engine/platform/SdlWindow.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/SdlInput.h"

#include <SDL.h>

namespace engine {

SdlWindow::~SdlWindow() { Close(); }

Status SdlWindow::Open(const Options& options) {
    if (window_) return Status::Success();
    if (options.offscreen) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    const int initialised = SDL_InitSubSystem(SDL_INIT_VIDEO);
    if (options.offscreen) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (initialised != 0) {
        return Status::Failure(std::string("no video: ") + SDL_GetError());
    }
    // With no display SDL falls back to drivers that show nothing; a window must be seen.
    const char* found = SDL_GetCurrentVideoDriver();
    if (!options.offscreen && found && (!SDL_strcmp(found, "offscreen") || !SDL_strcmp(found, "dummy"))) {
        Status failed = Status::Failure(std::string("no display to open a window on (SDL found only its \"") + found +
                                        "\" video driver)");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return failed;
    }
    // The GL driver is loaded once for the process: unloading it would end EGL (and Mesa's driver)
    // with the last window, and a leak report could no longer name the driver's own allocations.
    static const bool driverLoaded = SDL_GL_LoadLibrary(nullptr) == 0;
    if (!driverLoaded) {
        return Status::Failure(std::string("no OpenGL ES driver: ") + SDL_GetError());
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                               options.height, flags);
    if (!window_) {
        Status failed = Status::Failure(std::string("no window: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return failed;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        Status failed = Status::Failure(std::string("no OpenGL ES 3.0 context: ") + SDL_GetError());
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return failed;
    }
    SDL_GL_MakeCurrent(window_, context_);
    // Vsync where the driver has it; the frame loop also keeps to the target frame rate.
    if (options.vsync && SDL_GL_SetSwapInterval(1) != 0) SDL_GL_SetSwapInterval(0);
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
    const char* driver = SDL_GetCurrentVideoDriver();
    driver_ = driver ? driver : "";
    minimised_ = false;
    UpdateSize();
    SDL_StartTextInput();
    return Status::Success();
}

void SdlWindow::Close() {
    if (!window_) return;
    SDL_StopTextInput();
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    context_ = nullptr;
    window_ = nullptr;
    Screen::SetSurface(0, 0);
    // Video and the GL driver stay loaded until the process ends (see Open).
}

void SdlWindow::UpdateSize() {
    SDL_GetWindowSize(window_, &windowWidth_, &windowHeight_);
    SDL_GL_GetDrawableSize(window_, &drawableWidth_, &drawableHeight_);
    // A minimised window may report nothing; the screen keeps the last size until it is back.
    if (drawableWidth_ > 0 && drawableHeight_ > 0) Screen::SetSurface(drawableWidth_, drawableHeight_);
}

void SdlWindow::PumpEvents() {
    if (!window_) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            Application::Quit();
        } else if (event.type == SDL_WINDOWEVENT) {
            switch (event.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED: UpdateSize(); break;
            // Out of focus the game pauses: through the input queue, so a recording keeps it.
            case SDL_WINDOWEVENT_MINIMIZED:
                minimised_ = true;
                InputSystem::Get().QueueFocus(false);
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST: InputSystem::Get().QueueFocus(false); break;
            case SDL_WINDOWEVENT_FOCUS_GAINED: InputSystem::Get().QueueFocus(true); break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_SHOWN: minimised_ = false; break;
            case SDL_WINDOWEVENT_CLOSE: Application::Quit(); break;
            default: break;
            }
        } else {
            const glm::vec2 scale(windowWidth_ > 0 ? float(drawableWidth_) / float(windowWidth_) : 1.0f,
                                  windowHeight_ > 0 ? float(drawableHeight_) / float(windowHeight_) : 1.0f);
            SdlInput::Handle(event, windowWidth_, windowHeight_, scale);
        }
    }
    // Read every time, not only on a resize event: the picture always fills the drawable.
    UpdateSize();
}

void SdlWindow::WaitEvent(int milliseconds) {
    // With a null event SDL leaves what arrived in the queue, so the next PumpEvents still handles
    // it.
    if (window_) SDL_WaitEventTimeout(nullptr, milliseconds);
}

void SdlWindow::Present() {
    if (window_) SDL_GL_SwapWindow(window_);
}

}  // namespace engine
