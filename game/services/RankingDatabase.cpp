/*
 * Builds the ranking's HTTP requests and turns the replies into ordered tables and display text. A
 * download goes from Root through SendDownload; once the caller has awaited the response, Finish
 * checks its status, parses it with ReadTable and sorts it with Order. An index from PlaceOf is a
 * rank only on a table sorted that way. The class keeps nothing between calls except its static
 * settings and signals.
 */
#include "game/services/RankingDatabase.h"

#include "engine/core/Engine.h"
#include "engine/core/Value.h"
#include "engine/json/JsonValue.h"
#include "engine/services/AlertDialog.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {

// The listener answers by writing into the string passed by reference. If none writes, the name
// stays empty, which the ranking components take as no player to rank.
std::string RankingDatabase::NickName() {
    std::string name;
    nickNameAsked.Raise(name);
    return name;
}

int RankingDatabase::Record() {
    int record = 0;
    recordAsked.Raise(record);
    return record;
}

engine::Result<std::string> RankingDatabase::Root() {
    // The setting wins over the fallback, whose answer is not stored here, so it is asked again on
    // each call while the setting is empty.
    if (!rankingDatabaseRoot.empty()) return rankingDatabaseRoot;
    if (fallback) return fallback();
    return engine::Status::Failure("no ranking database address is set");
}

engine::HttpRequest RankingDatabase::UploadRequest(const std::string& root, const std::string& nickName, int record) {
    engine::Value entry = engine::Value::MakeObject();
    entry.AsObject().push_back({nickName, engine::Value(double(record))});
    engine::HttpRequest request;
    request.method = engine::HttpRequest::Method::Put;
    request.url = root + "/.json";
    request.body = engine::ToJsonText(entry, -1);
    request.timeoutSeconds = timeoutSeconds;
    // This later assignment decides what is sent. By HTTP convention PATCH changes the members
    // named in the body, where PUT would replace the whole resource at the root.
    request.method = engine::HttpRequest::Method::Patch;
    return request;
}

engine::HttpRequest RankingDatabase::DownloadRequest(const std::string& root) {
    engine::HttpRequest request;
    request.url = root + "/.json";
    request.timeoutSeconds = timeoutSeconds;
    return request;
}

engine::HttpResponsePtr RankingDatabase::SendDownload() {
    engine::Result<std::string> root = Root();
    if (!root) {
        ShowError(root.Message());
        return nullptr;
    }
    return engine::Engine::Get().GetSystem<engine::HttpClient>().Send(DownloadRequest(*root));
}

std::optional<RankingDatabase::Table> RankingDatabase::ReadTable(const std::string& body, bool& readable) {
    // Cleared first so that every early return below reports an unreadable body; only the JSON
    // null and a fully accepted table set it.
    readable = false;
    engine::Result<engine::Value> parsed = engine::ParseJson(body);
    if (!parsed) return std::nullopt;
    if (parsed->IsNull()) {
        readable = true;
        return std::nullopt;
    }
    if (!parsed->IsObject()) return std::nullopt;
    Table table;
    for (const auto& [name, value] : parsed->AsObject()) {
        // One unfit member rejects the whole table rather than being skipped.
        if (!value.IsNumber()) return std::nullopt;
        const double v = value.AsNumber();
        // The range is tested before the cast because converting an out-of-range double to int is
        // undefined. Writing the test negated also rejects NaN. 205.0 passes, 205.5 does not.
        if (!(v >= double(std::numeric_limits<int>::min()) && v <= double(std::numeric_limits<int>::max())) ||
            v != std::floor(v))
            return std::nullopt;
        table.emplace_back(name, int(v));
    }
    readable = true;
    return table;
}

void RankingDatabase::Order(Table& table) {
    std::stable_sort(table.begin(), table.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
}

size_t RankingDatabase::PlaceOf(const Table& table, const std::string& nickName) {
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].first == nickName) return i;
    return 0;
}

void RankingDatabase::ShowError(const std::string& message) { engine::AlertDialog::Show("Error", message, "OK"); }

// Call it only after the response's Wait has completed, as both ranking routines do.
std::optional<RankingDatabase::Table> RankingDatabase::Finish(const engine::HttpResponse& response) {
    if (!response.GetStatus().IsOk()) {
        ShowError(response.GetStatus().Message());
        return std::nullopt;
    }
    bool readable = false;
    std::optional<Table> table = ReadTable(response.Body(), readable);
    if (table) Order(*table);
    return table;
}

// 205 seconds at place 0 gives 205 / 60 = 3 and 205 % 60 = 25, so "1. name (3m 25s )". Seconds are
// not padded: 65 reads "1m 5s".
std::string RankingDatabase::LineText(size_t place, const std::string& name, int seconds) {
    return std::to_string(place + 1) + ". " + name + " (" + std::to_string(seconds / 60) + "m " + std::to_string(seconds % 60) + "s )";
}

}  // namespace game
