#pragma once
// The online ranking's database: a JSON table of nickname -> record seconds at the root of a REST
// address, `rankingDatabaseRoot` + "/.json". The two exchanges (the upload and the whole-table
// download), the reading of the table and the text of a list line; the panel and the own-rank line
// (GetRankingRealTimeFirebase, YourRanking) are built on these.

#include "engine/core/Status.h"
#include "engine/net/HttpClient.h"
#include "game/Signal.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace game {

class RankingDatabase {
public:
    /// The base address every request goes to, before "/.json". Set by the executable from its
    /// settings; empty leaves it to `fallback`.
    static inline std::string rankingDatabaseRoot;
    /// Asked for the base address when none is set (the executable starts a server of its own
    /// there); answers the address or why there is none. Unset: no address.
    static inline std::function<engine::Result<std::string>()> fallback;
    /// How long a request may take, connection included.
    static inline double timeoutSeconds = 10;

    /// What the ranking asks of the record above: the player's nickname and the record to upload.
    static inline Signal<std::string&> nickNameAsked;
    static inline Signal<int&> recordAsked;
    static std::string NickName();
    static int Record();

    /// The base address to use now: the setting, else the fallback's answer.
    static engine::Result<std::string> Root();

    /// The upload: built as a PUT of `{"<nickname>":<record>}` (compact JSON), its method then made
    /// PATCH; no headers of its own.
    static engine::HttpRequest UploadRequest(const std::string& root, const std::string& nickName, int record);
    static engine::HttpRequest DownloadRequest(const std::string& root);
    /// Sends the download to the address to use now; null, with the "Error" alert shown, when there
    /// is no address to send it to.
    static engine::HttpResponsePtr SendDownload();

    using Table = std::vector<std::pair<std::string, int>>;
    /// The table of a download's body, members in the order of the text; nullopt for the JSON
    /// null and for anything that is not an object of integers (`readable` tells them apart).
    static std::optional<Table> ReadTable(const std::string& body, bool& readable);
    /// The table ordered by record, fastest first; equal records keep their order.
    static void Order(Table& table);
    /// Where `nickName` stands in an ordered table, from 0; 0 when it is not there.
    static size_t PlaceOf(const Table& table, const std::string& nickName);
    /// The "Error" alert of a failed download, with its error text.
    static void ShowError(const std::string& message);
    /// A finished download's table, ordered by record; nullopt when the request failed (the "Error"
    /// alert with its error text is shown), the body is the JSON null or cannot be read as a table.
    static std::optional<Table> Finish(const engine::HttpResponse& response);

    /// "1. abc (3m 25s )" for the entry at `place` (from 0).
    static std::string LineText(size_t place, const std::string& name, int seconds);
};

}  // namespace game
