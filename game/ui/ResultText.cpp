#include "game/ui/ResultText.h"

namespace game {

void ResultText::OnEnable() {}
void ResultText::OnDisable() {}
std::array<int, 2> ResultText::ConvertSecontToSecMin(int sec) { return {sec % 60, sec / 60}; }

void ResultText::Fields(engine::FieldTable<ResultText>& t) {
    t.Add("areaText", &ResultText::areaText)
        .Add("clearText", &ResultText::clearText)
        .Add("clearTime", &ResultText::clearTime)
        .Add("headShotCount", &ResultText::headShotCount)
        .Add("hpbonusText", &ResultText::hpbonusText)
        .Add("objs", &ResultText::objs)
        .Add("button", &ResultText::button)
        .Add("continueText", &ResultText::continueText);
}

}  // namespace game
