#include "game/ui/ComboMeesage.h"

#include "engine/ui/UiTweens.h"
#include "game/player/Player.h"

#include <algorithm>

namespace game {

using namespace engine;

std::string ComboMeesage::MessageFor(int combo) const {
    if (combo < 1 || comboMessage.empty()) return "good";
    return comboMessage[std::min(size_t(combo), comboMessage.size() - 1)];
}

void ComboMeesage::OnEnable() {
    // With no player in the scene there is no combo to read: the message is the one for none.
    const int combo = Player::instance ? Player::instance->combo : 0;
    if (Text* text = textMeshProUGUI.Get()) {
        text->text = MessageFor(combo);
        UiTweens::Fade(*text, 0, kShowSeconds).SetEase(Ease::Linear);
    }
    Tween::LocalMoveX(transform(), kShownX, kSlideSeconds);
    Handle<GameObject> self(&gameObject());
    tween = Tween::DelayedCall(kShowSeconds, [self] {
                if (self) self->SetActive(false);
            }).SetTarget(this);
}

void ComboMeesage::OnDisable() {
    tween.Kill();
    Tween::Kill(&gameObject());
    // The fade goes too: left running, it would fight the next one over the alpha.
    if (Text* text = textMeshProUGUI.Get()) {
        Tween::Kill(text);
        text->SetAlpha(1);
    }
    glm::vec3 p = transform().LocalPosition();
    p.x = kHiddenX;
    transform().SetLocalPosition(p);
}

}  // namespace game
