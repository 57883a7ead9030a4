/*
 * Each toggle books the next one, so a single pending call carries the blinking; `delayTween` must
 * hold the newest call, or OnDisable could not stop the chain.
 */
#include "game/ui/FlickeringImage.h"

namespace game {

using namespace engine;

void FlickeringImage::Awake() { image = Handle<Image>(GetComponent<Image>()); }

void FlickeringImage::OnEnable() {
    if (image) image->SetEnabled(true);
    delayTween = Tween::DelayedCall(delay, [this] { Flickering(); }).SetTarget(this);
}

void FlickeringImage::Flickering() {
    if (image) image->SetEnabled(!image->Enabled());
    delayTween = Tween::DelayedCall(delay, [this] { Flickering(); }).SetTarget(this);
}

void FlickeringImage::OnDisable() { delayTween.Kill(); }

}  // namespace game
