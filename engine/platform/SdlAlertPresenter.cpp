/*
 * Shows an alert as a one-button SDL message box, and logs a warning when SDL cannot show one.
 */
#include "engine/platform/SdlAlertPresenter.h"

#include "engine/core/Log.h"

#include <SDL.h>

namespace engine {

void SdlAlertPresenter::Present(const Alert& alert) {
    SDL_MessageBoxButtonData button{};
    // Return and Escape both press the one button, so either key dismisses the box.
    button.flags = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    button.buttonid = 0;
    button.text = alert.button.c_str();

    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    box.window = window_;
    box.title = alert.title.c_str();
    box.message = alert.message.c_str();
    box.numbuttons = 1;
    box.buttons = &button;

    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0)
        Log::Warning("alert", std::string("no message box could be shown: ") + SDL_GetError());
}

}  // namespace engine
