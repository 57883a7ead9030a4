#include "game/ui/TextSizeAnimation.h"

#include "engine/tween/Tween.h"

namespace game {

using namespace engine;

void TextSizeAnimation::Start() {
    textMeshProUGUI = Handle<Text>(GetComponent<Text>());
    if (!textMeshProUGUI) return;
    fontsize = textMeshProUGUI->fontSize;
    // The loop's target is this component, not the text: deactivation, which kills the text's
    // tweens, leaves it running, and it ends with the component.
    Handle<Text> text = textMeshProUGUI;
    Tween::Value(fontsize, fontsize + kGrowth, kSecondsEachWay, [text](float size) {
        if (text) text->fontSize = size;
    })
        .SetLoops(-1, Tween::LoopType::Yoyo)
        .SetTarget(this);
}

void TextSizeAnimation::OnDisable() {
    if (textMeshProUGUI) Tween::Kill(textMeshProUGUI.Get());
}

}  // namespace game
