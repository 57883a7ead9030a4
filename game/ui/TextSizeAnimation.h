#pragma once
// Pulses the font size of its own object's text between the size it had before the first frame
// and 3 points more, once a second each way, for the component's whole life.

#include "engine/core/Component.h"
#include "engine/ui/Text.h"

namespace game {

class TextSizeAnimation : public engine::Component {
public:
    engine::Handle<engine::Text> textMeshProUGUI;
    /// The font size found before the first frame.
    float fontsize = 0;

    static constexpr float kGrowth = 3;
    static constexpr float kSecondsEachWay = 1;

    static void Fields(engine::FieldTable<TextSizeAnimation>& t) {
        t.Add("textMeshProUGUI", &TextSizeAnimation::textMeshProUGUI).Add("fontsize", &TextSizeAnimation::fontsize);
    }

    void Start() override;
    void OnDisable() override;
};

}  // namespace game
