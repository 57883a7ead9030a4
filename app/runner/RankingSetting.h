#pragma once
// The setting `rankingDatabaseRoot`, and the ranking server the game runs itself when it is unset.

#include "engine/core/Status.h"

#include <string>

namespace app {

inline constexpr const char* kRankingSettingsFile = "settings.json";

/// "rankingDatabaseRoot" of settings.json in `dataFolder`: empty when the file or the entry is
/// absent, failed when the file cannot be read as a settings object.
engine::Result<std::string> ReadRankingSettings(const std::string& dataFolder);
/// The setting by precedence: `flag` (--ranking-root), then FIRINGLINE_RANKING_ROOT, then the
/// settings file; empty when none sets it. A trailing "/" is dropped; an address that is not
/// http(s) fails.
engine::Result<std::string> ResolveRankingRoot(const std::string& flag, const std::string& dataFolder);

/// Stops the game's own ranking server, if one runs (the next run starts one again when needed).
void StopEmbeddedRanking();

}  // namespace app
