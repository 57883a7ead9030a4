/*
 * Shows the player's own rank as one line of text. Enabling it starts a routine, only if there is
 * a nickname, that downloads the ordered table and looks the name up. Without an address or a
 * table the text stays as it was.
 */
#include "game/services/YourRanking.h"

#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "game/services/RankingDatabase.h"

#include <string>

namespace game {

void YourRanking::OnEnable() {
    if (!RankingDatabase::NickName().empty()) StartRoutine(RankingDataLoad(), "RankingDataLoad");
}

engine::Routine YourRanking::RankingDataLoad() {
    co_await engine::WaitForSeconds{0.5f};
    const engine::HttpResponsePtr response = RankingDatabase::SendDownload();
    if (!response) co_return;
    co_await response->Wait();
    const std::optional<RankingDatabase::Table> table = RankingDatabase::Finish(*response);
    if (!table) co_return;
    const size_t p = RankingDatabase::PlaceOf(*table, RankingDatabase::NickName());
    engine::Log::Debug("ranking", std::to_string(p));
    // Places count from 0, so p = 4 reads "Rank #5".
    if (text) text->SetText("Rank #" + std::to_string(p + 1));
}

void YourRanking::Fields(engine::FieldTable<YourRanking>& t) { t.Add("text", &YourRanking::text); }

}  // namespace game
