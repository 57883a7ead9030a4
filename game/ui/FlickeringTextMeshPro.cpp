/*
 * Flickering flips the text's enabled state and books its own next run, storing it in
 * `delayTween`; OnDisable kills that stored call, which ends the chain until OnEnable starts
 * another.
 */
#include "game/ui/FlickeringTextMeshPro.h"

namespace game {

using namespace engine;

void FlickeringTextMeshPro::Awake() { textMesh = Handle<Text>(GetComponent<Text>()); }

void FlickeringTextMeshPro::OnEnable() {
    if (textMesh) textMesh->SetEnabled(true);
    delayTween = Tween::DelayedCall(delay, [this] { Flickering(); }).SetTarget(this);
}

void FlickeringTextMeshPro::Flickering() {
    if (textMesh) textMesh->SetEnabled(!textMesh->Enabled());
    delayTween = Tween::DelayedCall(delay, [this] { Flickering(); }).SetTarget(this);
}

void FlickeringTextMeshPro::OnDisable() { delayTween.Kill(); }

}  // namespace game
