#include "game/enemies/HideObjectsWhenEnable.h"

#include "engine/mesh/MeshRenderer.h"
#include "game/enemies/HideObjects.h"
#include "game/player/Player.h"
#include "game/progression/SaveManager.h"

namespace game {

namespace {

void ShowPlayerBody(bool on) {
    if (Player* player = Player::instance.Get())
        if (engine::MeshRenderer* body = player->SkinnedMesh.Get()) body->SetEnabled(on);
}

}  // namespace

HiddenOBJ* HideObjectsWhenEnable::CurrentCover() const {
    const HideObjects* holder = hideObjects.Get();
    const SaveManager* save = SaveManager::instance.Get();
    return holder && save ? holder->Cover(save->stage) : nullptr;
}

void HideObjectsWhenEnable::OnEnable() {
    disableTween.Kill();
    disableTween = engine::Tween::DelayedCall(timer, [this] {
        ShowPlayerBody(false);
        if (HiddenOBJ* cover = CurrentCover()) {
            cover->ColliderOff();
            cover->gameObject().SetActive(false);
        }
    }).SetTarget(this);
}

void HideObjectsWhenEnable::OnDisable() {
    disableTween.Kill();
    ShowPlayerBody(true);
    // Whether or not the hiding has happened: the cover of the position current now comes back.
    if (HiddenOBJ* cover = CurrentCover()) {
        cover->gameObject().SetActive(true);
        cover->ColliderOn();
    }
}

}  // namespace game
