/*
 * Toggles the element through a chain of one-shot delayed calls: each toggle schedules the next,
 * and deactivation kills the pending one, which ends the chain.
 */
#include "game/ui/GraphicFlicker.h"

namespace game {

using namespace engine;

void GraphicFlicker::OnEnable() {
    if (Graphic* graphic = Blinking()) graphic->SetEnabled(true);
    delayTween = Tween::DelayedCall(delay, [this] { Flickering(); }).SetTarget(this);
}

void GraphicFlicker::Flickering() {
    if (Graphic* graphic = Blinking()) graphic->SetEnabled(!graphic->Enabled());
    delayTween = Tween::DelayedCall(delay, [this] { Flickering(); }).SetTarget(this);
}

void GraphicFlicker::OnDisable() { delayTween.Kill(); }

}  // namespace game
