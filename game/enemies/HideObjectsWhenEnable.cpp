/*
 * Starts a delayed hiding of the player's body and the current cover when enabled, and cancels or
 * undoes it when disabled.
 */
#include "game/enemies/HideObjectsWhenEnable.h"

#include "engine/mesh/MeshRenderer.h"
#include "game/enemies/HideObjects.h"
#include "game/progression/SaveManager.h"

namespace game {

HiddenOBJ* HideObjectsWhenEnable::CurrentCover() const {
    const HideObjects* holder = hideObjects.Get();
    const SaveManager* save = SaveManager::instance.Get();
    return holder && save ? holder->Cover(save->stage) : nullptr;
}

void HideObjectsWhenEnable::OnEnable() {
    // A wait left from an earlier enabling must not fire beside the new one.
    disableTween.Kill();
    disableTween = engine::Tween::DelayedCall(timer, [this] {
        playerBodyShown.Raise(false);
        if (HiddenOBJ* cover = CurrentCover()) {
            cover->ColliderOff();
            cover->gameObject().SetActive(false);
        }
    }).SetTarget(this);
}

void HideObjectsWhenEnable::OnDisable() {
    disableTween.Kill();
    playerBodyShown.Raise(true);
    // Whether or not the hiding has happened: the cover of the position current now comes back.
    if (HiddenOBJ* cover = CurrentCover()) {
        // The object comes on before its colliders, the reverse of the order in which the hiding
        // switched them off.
        cover->gameObject().SetActive(true);
        cover->ColliderOn();
    }
}

}  // namespace game
