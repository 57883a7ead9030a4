#pragma once
// The ranking panel of the final clear: on opening it slides in, uploads the player's record, then
// downloads the whole table and shows six lines around the player's entry behind a highlight.

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <vector>

namespace game {

class GetRankingRealTimeFirebase : public engine::Component {
public:
    static constexpr int kLines = 6;
    static constexpr float kHiddenY = -620, kShownY = -80, kSlideSeconds = 1;
    /// The highlight sits this far above the line it marks.
    static constexpr float kHighlightLift = 10;

    engine::Handle<engine::RectTransform> rankingPanel;
    engine::Handle<engine::RectTransform> highlight;
    std::vector<engine::Handle<engine::Text>> rankingTexts;

    void OnEnable() override;
    void OnDisable() override;

    void UploadRankingData();
    void ShowRankingData();
    engine::Routine RankingDataUpload();
    engine::Routine RankingDataLoad();

    static void Fields(engine::FieldTable<GetRankingRealTimeFirebase>& t);

private:
    engine::Text* Line(size_t index) const;
    void PlaceHighlightAt(size_t line);
    engine::Tween slide_;
};

}  // namespace game
