#pragma once
// The combo message: slides in and fades after each combo kill, and hides itself 6 s of real time
// after the latest one. Its object is deactivated and reactivated for every combo kill.

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"

#include <string>
#include <vector>

namespace game {

class ComboMeesage : public engine::Component {
public:
    engine::Handle<engine::Text> textMeshProUGUI;
    /// The message by combo count; entry 0 is never shown.
    std::vector<std::string> comboMessage;
    /// The pending hide.
    engine::Tween tween;

    static constexpr float kShownX = 380;
    static constexpr float kHiddenX = 750;
    static constexpr float kSlideSeconds = 0.25f;
    static constexpr float kShowSeconds = 6;

    static void Fields(engine::FieldTable<ComboMeesage>& t) {
        t.Add("textMeshProUGUI", &ComboMeesage::textMeshProUGUI).Add("comboMessage", &ComboMeesage::comboMessage);
    }

    /// What a combo count shows: "good" below 1, else its entry; counts past the table show its
    /// last entry, and an empty table shows "good".
    std::string MessageFor(int combo) const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game
