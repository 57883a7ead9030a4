#pragma once
// The stage result screen: the timed reveal of the area, clear time, head shots and heart bonus on
// activation; on closing, the next enemy group and a full hand gun.

#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <array>
#include <functional>
#include <vector>

namespace game {

class ResultText : public engine::Component {
public:
    engine::Handle<engine::Text> areaText;
    engine::Handle<engine::Text> clearText;
    engine::Handle<engine::Text> clearTime;
    engine::Handle<engine::Text> headShotCount;
    engine::Handle<engine::Text> hpbonusText;
    std::vector<engine::Handle<engine::RectTransform>> objs;
    engine::Handle<engine::Button> button;
    engine::Handle<engine::GameObject> continueText;

    void OnEnable() override;
    void OnDisable() override;

    /// {seconds, whole minutes} of `sec`.
    static std::array<int, 2> ConvertSecontToSecMin(int sec);

    static void Fields(engine::FieldTable<ResultText>& t);

private:
    /// Runs `step` `seconds` of real time from now, unless this screen is destroyed first.
    void At(float seconds, std::function<void()> step);
    engine::RectTransform* Row(size_t index) const;
    /// Shows row `index` and grows it to its full height.
    void GrowRow(size_t index);
    void ShowClearTime();
    void ShowHeadShots(int cleared);
    /// Restores the bonus hearts and shows their number.
    void ShowBonus(int cleared);

    /// The clear time T read for the clear-time row; the heart bonus judges the same T.
    int clearSeconds_ = 0;
};

}  // namespace game
