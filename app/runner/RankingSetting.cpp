// Where the game's ranking lives: `rankingDatabaseRoot` from --ranking-root, else the environment's
// FIRINGLINE_RANKING_ROOT, else "rankingDatabaseRoot" of settings.json in the data folder. Unset,
// the game serves its own ranking: a RankingServer on a free loopback port over ranking.db in the
// data folder, started the first time the ranking is needed.

#include "app/runner/HeadlessRunner.h"
#include "app/runner/RankingSetting.h"
#include "engine/core/Log.h"
#include "engine/core/Value.h"
#include "engine/json/JsonValue.h"
#include "engine/store/SaveStore.h"
#include "game/services/RankingDatabase.h"
#include "server/RankingServer.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

namespace app {
namespace {

constexpr const char* kEnvironment = "FIRINGLINE_RANKING_ROOT";
/// Larger settings files are not read: it holds one address.
constexpr uintmax_t kMaxSettingsBytes = 64u << 10;

/// The embedded server of the current run, and why it could not start (tried once a run).
struct Embedded {
    std::unique_ptr<ranking::RankingServer> server;
    std::string folder;
    std::string error;
    bool tried = false;
};

Embedded& Current() {
    static Embedded embedded;
    return embedded;
}

engine::Result<std::string> StartEmbedded() {
    Embedded& e = Current();
    if (e.server && e.server->IsRunning()) return e.server->BaseUrl();
    if (e.tried) return engine::Status::Failure(e.error);
    e.tried = true;
    std::error_code ec;
    std::filesystem::create_directories(e.folder, ec);
    ranking::ServerOptions options;
    options.databasePath = (std::filesystem::path(e.folder) / "ranking.db").string();
    options.threads = 2;
    auto server = std::make_unique<ranking::RankingServer>(options);
    if (engine::Status started = server->Start(); !started) {
        e.error = "the ranking server did not start: " + started.Message();
        engine::Log::Error("ranking", e.error);
        return engine::Status::Failure(e.error);
    }
    e.server = std::move(server);
    return e.server->BaseUrl();
}

bool ApplyRankingSetting(const RunOptions& options, std::string& error) {
    // A new run (a new data folder, maybe) starts from nothing: the last run's server stops.
    Current() = Embedded{};
    Current().folder = engine::DataFolder();
    game::RankingDatabase::fallback = StartEmbedded;
    engine::Result<std::string> root = ResolveRankingRoot(options.rankingRoot, Current().folder);
    if (!root) return (error = root.Message()), false;
    game::RankingDatabase::rankingDatabaseRoot = *root;
    return true;
}

}  // namespace

engine::Result<std::string> ReadRankingSettings(const std::string& dataFolder) {
    const std::filesystem::path file = std::filesystem::path(dataFolder) / kRankingSettingsFile;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return std::string();
    const uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) return engine::Status::Failure("cannot read " + file.string() + ": " + ec.message());
    if (size > kMaxSettingsBytes)
        return engine::Status::Failure(file.string() + " is " + std::to_string(size) + " bytes; settings are at most " +
                                       std::to_string(kMaxSettingsBytes));
    engine::Result<std::string> text = engine::ReadTextFile(file.string());
    if (!text) return text.GetStatus();
    engine::Result<engine::Value> doc = engine::ParseJson(*text);
    if (!doc) return engine::Status::Failure(file.string() + ": " + doc.Message());
    if (!doc->IsObject()) return engine::Status::Failure(file.string() + " holds no settings object");
    const engine::Value* root = doc->Find("rankingDatabaseRoot");
    if (!root || root->IsNull()) return std::string();
    if (!root->IsString()) return engine::Status::Failure(file.string() + ": \"rankingDatabaseRoot\" expects an address");
    return root->AsString();
}

engine::Result<std::string> ResolveRankingRoot(const std::string& flag, const std::string& dataFolder) {
    auto address = [](std::string root, const std::string& where) -> engine::Result<std::string> {
        while (!root.empty() && root.back() == '/') root.pop_back();
        if (root.rfind("https://", 0) != 0 && root.rfind("http://", 0) != 0)
            return engine::Status::Failure(where + " expects an https:// (or http://) address, not \"" + root + "\"");
        return root;
    };
    if (!flag.empty()) return address(flag, "--ranking-root");
    if (const char* env = std::getenv(kEnvironment); env && *env) return address(env, kEnvironment);
    // A broken settings file costs the setting, not the game: the ranking falls back to its own server.
    engine::Result<std::string> file = ReadRankingSettings(dataFolder);
    if (file && !file->empty()) file = address(*file, (std::filesystem::path(dataFolder) / kRankingSettingsFile).string());
    if (!file) {
        engine::Log::Warning("ranking", file.Message() + "; the game serves the ranking itself");
        return std::string();
    }
    return *file;
}

void RegisterRankingSetting() { RegisterStartupHook(ApplyRankingSetting); }

void StopEmbeddedRanking() { Current() = Embedded{}; }

}  // namespace app
