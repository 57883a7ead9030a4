/*
 * Runs the final panel from SaveManager's totals. Each activation copies the total play time into
 * the record field in memory, and ShowRanking later adds the nickname and calls Save. OnDisable
 * returns the scale to zero, so the next activation grows from nothing again. Without a
 * SaveManager the panel still grows and the ranking still opens.
 */
#include "game/ui/ClearPanel.h"

#include "game/progression/SaveManager.h"

#include <string_view>

namespace game {
namespace {
constexpr std::string_view kZeroWidthSpace = "\xE2\x80\x8B";
constexpr float kGrowSeconds = 0.25f;
}  // namespace

std::string ClearPanel::TrimZeroWidthSpaces(std::string text) {
    size_t begin = 0;
    while (text.compare(begin, kZeroWidthSpace.size(), kZeroWidthSpace) == 0) begin += kZeroWidthSpace.size();
    size_t end = text.size();
    // The bound stops the two ends from crossing: text made only of these spaces leaves begin at
    // the end and gives an empty string.
    while (end >= begin + kZeroWidthSpace.size() &&
           text.compare(end - kZeroWidthSpace.size(), kZeroWidthSpace.size(), kZeroWidthSpace) == 0)
        end -= kZeroWidthSpace.size();
    return text.substr(begin, end - begin);
}

void ClearPanel::OnEnable() {
    if (resultButton) resultButton->SetActive(false);
    grow_.Kill();
    grow_ = engine::Tween::Scale(transform(), 1, kGrowSeconds);
    SaveManager* save = SaveManager::instance.Get();
    if (!save) return;
    save->playTimerecord = save->totalPlayTime;
    const int t = save->totalPlayTime;
    // Seconds are not padded: 125 shows as "2m 5s".
    if (cleartime) cleartime->SetText("Total Clear Time : " + std::to_string(t / 60) + "m " + std::to_string(t % 60) + "s");
    if (headshot) headshot->SetText("Total Head shots : " + std::to_string(save->totalHeadshot));
}

void ClearPanel::OnDisable() {
    grow_.Kill();
    transform().SetLocalScale(glm::vec3(0));
}

void ClearPanel::ShowRanking() {
    SaveManager* save = SaveManager::instance.Get();
    // Set before the ranking panel is activated, so the new name is already there when it opens.
    if (save) save->nickName = TrimZeroWidthSpaces(nameField ? nameField->GetText() : std::string());
    if (rankingPanel) rankingPanel->SetActive(true);
    if (save) save->Save();
}

void ClearPanel::Fields(engine::FieldTable<ClearPanel>& t) {
    t.Add("cleartime", &ClearPanel::cleartime)
        .Add("headshot", &ClearPanel::headshot)
        .Add("nameField", &ClearPanel::nameField)
        .Add("resultButton", &ClearPanel::resultButton)
        .Add("rankingPanel", &ClearPanel::rankingPanel)
        .Method("ShowRanking", &ClearPanel::ShowRanking);
}

}  // namespace game
