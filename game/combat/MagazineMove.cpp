#include "game/combat/MagazineMove.h"

namespace game {

void MagazineMove::OnEnable() {}

void MagazineMove::OnDisable() {
    scale_.Kill();
    move_.Kill();
    pause_.Kill();
}

}  // namespace game
