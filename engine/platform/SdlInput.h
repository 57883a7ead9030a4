#pragma once
// SDL's touch, mouse, key and text events into the input system, and the device language from
// SDL's preferred locales.

#include "engine/core/Application.h"

#include <glm/vec2.hpp>

union SDL_Event;

namespace engine {

class SdlInput {
public:
    /// Queues what `event` means for input; false when it is not an input event. The window's
    /// size in pixels turns SDL's top-left coordinates into pixels from the lower-left corner.
    /// Mouse events SDL makes up from touches are dropped: touches drive the pointer themselves.
    /// `toPixels` scales the window's units to the drawable's pixels (above 1 on high-density screens).
    static bool Handle(const SDL_Event& event, int windowWidth, int windowHeight, glm::vec2 toPixels = {1, 1});
    /// The first preferred locale that names a language; English when none does.
    static Application::Language PreferredLanguage();
};

}  // namespace engine
