#include "engine/store/EventLog.h"

#include "engine/core/Log.h"
#include "engine/json/JsonValue.h"
#include "engine/sqlite/Sqlite.h"

#include <algorithm>
#include <ctime>

namespace engine {
namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS events(id INTEGER PRIMARY KEY AUTOINCREMENT, time TEXT NOT NULL,"
    " name TEXT NOT NULL, params TEXT);"
    "CREATE INDEX IF NOT EXISTS events_by_name ON events(name);";
constexpr const char* kProbe = "SELECT id, time, name, params FROM events LIMIT 0";
constexpr std::string_view kInsert = "INSERT INTO events(time, name, params) VALUES(?1, ?2, ?3)";


}  // namespace

// Events are a record of play, not a save: a power cut may lose the newest ones, so no sync per event.
EventLog::EventLog(std::string file) : path_(std::move(file)) {
    Result<sqlite3*> db = sqlite::OpenOrSetAside(path_, kSchema, kProbe, "NORMAL", "eventlog");
    if (db) db_ = *db;
    else opened_ = db.GetStatus();
    // Prepared once, here: events are logged from frames, and preparing allocates.
    if (db_) sqlite3_prepare_v3(db_, kInsert.data(), int(kInsert.size()), SQLITE_PREPARE_PERSISTENT, &insert_, nullptr);
}

EventLog::~EventLog() {
    sqlite3_finalize(insert_);
    sqlite3_close(db_);
}

Status EventLog::Append(std::string_view name, const Value& params) {
    if (!db_) return opened_;
    if (insert_) {
        // The values are bound in place (no copy): they outlive the step.
        char time[32];
        const std::string_view now = sqlite::UtcNow(time);
        const std::string text = params.IsNull() ? std::string() : ToJsonText(params, -1);
        sqlite3_bind_text(insert_, 1, now.data(), int(now.size()), SQLITE_STATIC);
        sqlite3_bind_text(insert_, 2, name.data(), int(name.size()), SQLITE_STATIC);
        if (params.IsNull()) sqlite3_bind_null(insert_, 3);
        else sqlite3_bind_text(insert_, 3, text.data(), int(text.size()), SQLITE_STATIC);
        const int rc = sqlite3_step(insert_);
        sqlite3_reset(insert_);
        sqlite3_clear_bindings(insert_);
        if (rc == SQLITE_DONE) return Status::Success();
    }
    std::string message = "cannot record \"" + std::string(name) + "\": " + sqlite3_errmsg(db_);
    Log::Error("eventlog", message);
    return Status::Failure(std::move(message), sqlite3_extended_errcode(db_));
}

int64_t EventLog::Count(std::string_view name) {
    if (!db_) return 0;
    sqlite::Statement st(db_, name.empty() ? "SELECT count(*) FROM events" : "SELECT count(*) FROM events WHERE name = ?1");
    if (!st) return 0;
    if (!name.empty()) st.Bind(1, name);
    return st.Step() == SQLITE_ROW ? st.Int(0) : 0;
}

std::vector<EventLog::Entry> EventLog::Recent(size_t count) {
    std::vector<Entry> out;
    if (!db_) return out;
    sqlite::Statement st(db_, "SELECT id, time, name, params FROM events ORDER BY id DESC LIMIT ?1");
    if (!st) return out;
    st.Bind(1, int64_t(count));
    while (st.Step() == SQLITE_ROW) {
        Entry e{st.Int(0), st.Text(1), st.Text(2), {}};
        // Unreadable parameters are shown as none: the entry itself still counts.
        if (st.Type(3) == SQLITE_TEXT) e.params = ParseJson(st.Text(3)).ValueOr(Value());
        out.push_back(std::move(e));
    }
    std::reverse(out.begin(), out.end());
    return out;
}

}  // namespace engine
