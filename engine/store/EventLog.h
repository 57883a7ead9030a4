#pragma once
// An append-only local log of named events in its own SQLite file (WAL), for analytics.

#include "engine/core/Status.h"
#include "engine/core/Value.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class EventLog {
public:
    struct Entry {
        int64_t id = 0;
        std::string time;  // UTC, ISO 8601
        std::string name;
        Value params;
    };

    /// Opens (or creates) the log; an unreadable file is moved aside and a fresh log started.
    explicit EventLog(std::string file);
    ~EventLog();
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    /// Appends one event (one transaction); a failure (also logged) when it cannot be written.
    Status Append(std::string_view name, const Value& params = {});
    /// Events recorded under `name`, or all events when `name` is empty.
    int64_t Count(std::string_view name = {});
    /// The last `count` events, oldest first.
    std::vector<Entry> Recent(size_t count);
    const std::string& FilePath() const { return path_; }

private:
    std::string path_;
    /// Why the log could not be opened, when it could not: appends fail with it.
    Status opened_;
    sqlite3* db_ = nullptr;
    /// The insert, prepared at the first append and kept.
    sqlite3_stmt* insert_ = nullptr;
};

}  // namespace engine
