/*
 * Runs the ranking panel as two chained coroutines. Enabling it hides the highlight, starts the
 * slide and launches the upload routine, which starts the load routine a frame after sending. The
 * load routine waits, downloads, and gets an ordered table back from RankingDatabase to fill the
 * text lines. With no nickname the chain ends before anything is sent, and with no table the lines
 * keep the text they had.
 */
#include "game/services/GetRankingRealTimeFirebase.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/tween/Tween.h"
#include "game/services/RankingDatabase.h"

#include <string>

namespace game {

engine::Text* GetRankingRealTimeFirebase::Line(size_t index) const {
    return index < rankingTexts.size() ? rankingTexts[index].Get() : nullptr;
}

// Only y changes, so the highlight keeps its own x and z. A text at y = -40 puts it at -30; a
// missing line counts as y = 0.
void GetRankingRealTimeFirebase::PlaceHighlightAt(size_t line) {
    if (!highlight) return;
    const engine::Text* text = Line(line);
    glm::vec3 p = highlight->transform().LocalPosition();
    p.y = (text ? text->transform().LocalPosition().y : 0) + kHighlightLift;
    highlight->transform().SetLocalPosition(p);
}

void GetRankingRealTimeFirebase::OnEnable() {
    UploadRankingData();
    // Stays hidden until RankingDataLoad has a table and so a place to mark.
    if (highlight) highlight->gameObject().SetActive(false);
    if (rankingPanel) {
        engine::Transform& panel = rankingPanel->transform();
        glm::vec3 p = panel.LocalPosition();
        p.y = kHiddenY;
        panel.SetLocalPosition(p);
        // A slide still running from an earlier opening would go on moving the same panel, so it
        // is ended before the new one starts.
        slide_.Kill();
        slide_ = engine::Tween::LocalMoveY(panel, kShownY, kSlideSeconds).SetEase(engine::Ease::OutBack);
    }
}

void GetRankingRealTimeFirebase::OnDisable() { slide_.Kill(); }

void GetRankingRealTimeFirebase::UploadRankingData() { StartRoutine(RankingDataUpload(), "RankingDataUpload"); }

void GetRankingRealTimeFirebase::ShowRankingData() { StartRoutine(RankingDataLoad(), "RankingDataLoad"); }

engine::Routine GetRankingRealTimeFirebase::RankingDataUpload() {
    const std::string nickName = RankingDatabase::NickName();
    if (nickName.empty()) co_return;
    // Sent and left: the reply is not awaited, and a failed upload is not reported.
    if (engine::Result<std::string> root = RankingDatabase::Root())
        engine::Engine::Get().GetSystem<engine::HttpClient>().Send(
            RankingDatabase::UploadRequest(*root, nickName, RankingDatabase::Record()));
    co_await engine::NextFrame{};
    ShowRankingData();
}

engine::Routine GetRankingRealTimeFirebase::RankingDataLoad() {
    co_await engine::WaitForSeconds{0.5f};
    const engine::HttpResponsePtr response = RankingDatabase::SendDownload();
    // SendDownload has already shown the alert when it returns null, so there is nothing left to
    // report.
    if (!response) co_return;
    co_await response->Wait();
    const std::optional<RankingDatabase::Table> table = RankingDatabase::Finish(*response);
    if (!table) co_return;
    const std::string nickName = RankingDatabase::NickName();
    const size_t p = RankingDatabase::PlaceOf(*table, nickName);
    if (highlight) highlight->gameObject().SetActive(true);
    if (p < size_t(kLines)) {
        PlaceHighlightAt(p);
        // A table shorter than six entries leaves the remaining texts untouched.
        for (size_t k = 0; k < size_t(kLines) && k < table->size(); ++k)
            if (engine::Text* line = Line(k)) line->SetText(RankingDatabase::LineText(k, (*table)[k].first, (*table)[k].second));
    } else {
        PlaceHighlightAt(kLines - 1);
        for (size_t i = 0; i < size_t(kLines); ++i) {
            // The window ends at the player's entry, on the bottom line: p = 8 shows indices 3 to
            // 8, printed as places 4 to 9. Since p is at least 6 here, the subtraction cannot
            // wrap, and k never passes p, so it stays inside the table.
            const size_t k = p - (kLines - 1) + i;
            const std::string text = RankingDatabase::LineText(k, (*table)[k].first, (*table)[k].second);
            if (engine::Text* line = Line(i)) line->SetText(text);
            engine::Log::Debug("ranking", text);
        }
    }
}

void GetRankingRealTimeFirebase::Fields(engine::FieldTable<GetRankingRealTimeFirebase>& t) {
    t.Add("rankingPanel", &GetRankingRealTimeFirebase::rankingPanel)
        .Add("highlight", &GetRankingRealTimeFirebase::highlight)
        .Add("rankingTexts", &GetRankingRealTimeFirebase::rankingTexts)
        .Method("UploadRankingData", &GetRankingRealTimeFirebase::UploadRankingData)
        .Method("ShowRankingData", &GetRankingRealTimeFirebase::ShowRankingData);
}

}  // namespace game
