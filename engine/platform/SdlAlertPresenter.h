#pragma once
// Alerts as SDL message boxes for windowed runs. A box blocks until the player dismisses it.

#include "engine/services/AlertDialog.h"

struct SDL_Window;

namespace engine {

class SdlAlertPresenter : public AlertPresenter {
public:
    /// `window` (may be null) becomes the parent of the boxes.
    explicit SdlAlertPresenter(SDL_Window* window = nullptr) : window_(window) {}
    void Present(const Alert& alert) override;

private:
    SDL_Window* window_;
};

}  // namespace engine
