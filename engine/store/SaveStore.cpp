#include "engine/store/SaveStore.h"

#include "engine/core/Application.h"
#include "engine/core/ComponentCalls.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/json/JsonValue.h"
#include "engine/sqlite/Sqlite.h"

#include <cassert>
#include <cmath>
#include <cstdlib>

namespace engine {
namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS records(key TEXT PRIMARY KEY NOT NULL, saved_at TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS fields(key TEXT NOT NULL, ord INTEGER NOT NULL, name TEXT NOT NULL,"
    " kind TEXT NOT NULL, value, PRIMARY KEY(key, name)) WITHOUT ROWID;";
constexpr const char* kProbe = "SELECT r.key, r.saved_at, f.ord, f.name, f.kind, f.value FROM records r, fields f LIMIT 0";

// A value as a row of the fields table holds it: a kind and one SQLite cell.
struct Cell {
    const char* kind = "null";
    int type = SQLITE_NULL;
    int64_t integer = 0;
    double real = 0;
    std::string text;
};

Cell ToCell(const Value& v) {
    Cell c;
    switch (v.GetKind()) {
        case Value::Kind::Null:
            break;
        case Value::Kind::Bool:
            c.kind = "bool";
            c.type = SQLITE_INTEGER;
            c.integer = v.AsBool();
            break;
        case Value::Kind::Number: {
            c.kind = "number";
            double n = v.AsNumber();
            if (std::isnan(n)) {
                c.type = SQLITE_TEXT;
                c.text = "nan";  // SQLite would store NaN as NULL
            } else if (n == std::floor(n) && std::abs(n) < 9.0e15) {
                c.type = SQLITE_INTEGER;
                c.integer = int64_t(n);
            } else {
                c.type = SQLITE_FLOAT;
                c.real = n;
            }
            break;
        }
        case Value::Kind::String:
            c.kind = "string";
            c.type = SQLITE_TEXT;
            c.text = v.AsString();
            break;
        case Value::Kind::Array:
        case Value::Kind::Object:
            c.kind = v.IsArray() ? "array" : "object";
            c.type = SQLITE_TEXT;
            c.text = ToJsonText(v, -1);
            break;
    }
    return c;
}

void BindCell(sqlite::Statement& st, int kindCol, const Cell& c) {
    const int valueCol = kindCol + 1;
    st.Bind(kindCol, c.kind);
    switch (c.type) {
        case SQLITE_INTEGER: st.Bind(valueCol, c.integer); break;
        case SQLITE_FLOAT: st.Bind(valueCol, c.real); break;
        case SQLITE_TEXT: st.Bind(valueCol, c.text); break;
        default: st.BindNull(valueCol); break;
    }
}

// Whether the row holds exactly the cell that was bound.
bool HoldsCell(const sqlite::Statement& st, int kindCol, const Cell& c) {
    const int valueCol = kindCol + 1;
    if (st.TextView(kindCol) != c.kind || st.Type(valueCol) != c.type) return false;
    switch (c.type) {
        case SQLITE_INTEGER: return st.Int(valueCol) == c.integer;
        case SQLITE_FLOAT: return st.Real(valueCol) == c.real;
        case SQLITE_TEXT: return st.TextView(valueCol) == c.text;
        default: return true;
    }
}

// The first failure of a write, taken when it happens: finalising a statement resets the
// connection's error to "not an error", and a write's statements outlive its failing step.
struct FirstError {
    explicit FirstError(sqlite3* connection) : db(connection) {}
    sqlite3* db;
    int rc = SQLITE_OK;
    std::string message;

    explicit operator bool() const { return rc != SQLITE_OK; }
    void Set(int code, std::string text) {
        if (rc != SQLITE_OK) return;
        rc = code == SQLITE_OK ? SQLITE_ERROR : code;
        message = std::move(text);
    }
    void Take() { Set(sqlite3_extended_errcode(db), sqlite3_errmsg(db)); }
    sqlite::Statement Prepare(const char* sql) {
        sqlite::Statement st(db, sql);
        if (!st) Take();
        return st;
    }
    /// SQLITE_ROW or SQLITE_DONE; an error is kept. Call only while no failure is kept.
    int Step(sqlite::Statement& st) {
        int r = st.Step();
        if (r != SQLITE_ROW && r != SQLITE_DONE) Take();
        return r;
    }
};

// The stored value, or false when the row does not hold what its kind says.
bool ColumnValue(const sqlite::Statement& st, int kindCol, Value& out, std::string& why) {
    const int valueCol = kindCol + 1;
    std::string kind = st.Text(kindCol);
    int type = st.Type(valueCol);
    if (kind == "null") {
        out = nullptr;
        return true;
    }
    if (kind == "bool" && type == SQLITE_INTEGER) {
        out = st.Int(valueCol) != 0;
        return true;
    }
    if (kind == "number") {
        if (type == SQLITE_INTEGER) out = double(st.Int(valueCol));
        else if (type == SQLITE_FLOAT) out = st.Real(valueCol);
        else if (type == SQLITE_TEXT && st.Text(valueCol) == "nan") out = std::nan("");
        else return (why = "holds no number"), false;
        return true;
    }
    if (kind == "string" && type == SQLITE_TEXT) {
        out = st.Text(valueCol);
        return true;
    }
    if ((kind == "array" || kind == "object") && type == SQLITE_TEXT) {
        Result<Value> parsed = ParseJson(st.Text(valueCol));
        if (!parsed) return (why = "holds unreadable " + kind + " text"), false;
        out = std::move(*parsed);
        if (out.IsArray() != (kind == "array") || out.IsObject() != (kind == "object"))
            return (why = "does not hold " + kind), false;
        return true;
    }
    why = "has an unknown kind \"" + kind + "\"";
    return false;
}


// Builds "\"text\"" by appending (GCC 12 warns falsely on "\"" + std::string).
std::string Quote(std::string_view text) {
    std::string q;
    q.reserve(text.size() + 2);
    q.push_back('"');
    q.append(text);
    q.push_back('"');
    return q;
}

}  // namespace

std::string DataFolder() {
    if (!Application::DataPath().empty()) return Application::DataPath();
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return std::string(xdg) + "/firingline";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/firingline";
    return "firingline";
}

bool FieldNames::Contains(std::string_view name) const {
    for (std::string_view n : names_)
        if (n == name) return true;
    return false;
}

SaveStore::SaveStore() = default;
SaveStore::SaveStore(std::string file) : path_(std::move(file)) {}
SaveStore::~SaveStore() { sqlite3_close(db_); }

const std::string& SaveStore::FilePath() {
    if (path_.empty()) path_ = DataFolder() + "/save.db";
    return path_;
}

Status SaveStore::Open() {
    // A failed open is tried again at the next use: a lock held by another program passes.
    if (db_) return Status::Success();
    // WAL with NORMAL: a commit appends to the log without waiting for the disk, so a save costs the
    // frame no sync; it stays atomic and survives a killed process, only a power cut may lose the
    // last one. The disk is synced at checkpoints.
    Result<sqlite3*> opened = sqlite::OpenOrSetAside(FilePath(), kSchema, kProbe, "NORMAL", "store");
    if (!opened) return opened.GetStatus();
    db_ = *opened;
    return Status::Success();
}

void SaveStore::SetBusyTimeout(int milliseconds) {
    if (Open()) sqlite3_busy_timeout(db_, milliseconds);
}

Status SaveStore::Fail(const char* doing) { return Fail(doing, sqlite3_extended_errcode(db_), sqlite3_errmsg(db_)); }

Status SaveStore::FailTransaction(const std::string& doing, int rc, std::string error) {
    sqlite::Exec(db_, "ROLLBACK");
    // A row refused as a duplicate right after the record's rows were deleted, or a record that
    // reads back otherwise than written: rows out of key order explain both, and only the full
    // check finds them.
    const int primary = rc & 0xff;
    if (primary == SQLITE_CONSTRAINT || primary == SQLITE_CORRUPT) {
        if (const Status sound = sqlite::CheckIntegrity(db_); sound.Detail() == SQLITE_CORRUPT) {
            rc = SQLITE_CORRUPT;
            error += " (" + sound.Message() + ")";
        }
    }
    return Fail(doing, rc, error);
}

Status SaveStore::Fail(std::string_view doing, int rc, std::string_view error) {
    Report(doing, rc, error);
    return Status::Failure(std::string(doing) + " failed: " + std::string(error), rc);
}

bool SaveStore::Report(std::string_view doing, int rc, std::string_view error) {
    Log::Error("store", std::string(doing) + " failed: " + std::string(error));
    if (!sqlite::IsUnreadable(rc)) return false;
    // The file broke while the game ran: set it aside so the next save starts a sound one.
    const std::string aside = CloseAndMoveAside();
    Log::Error("store", aside.empty() ? "cannot move the unreadable store aside" : "moved the unreadable store aside to " + aside);
    return !aside.empty();
}

SaveStore::LoadResult SaveStore::FailRead(const char* doing) {
    const int rc = sqlite3_extended_errcode(db_);
    std::string message = std::string(doing) + " failed: " + sqlite3_errmsg(db_);
    if (Report(doing, rc, sqlite3_errmsg(db_))) return Found::Absent;
    return Status::Failure(std::move(message), rc);
}

std::string SaveStore::CloseAndMoveAside() {
    // The caller's statement may still be open: close_v2 lets the connection go once it is finalised.
    sqlite3_close_v2(db_);
    db_ = nullptr;
    return sqlite::MoveAside(FilePath());
}

SaveStore::LoadResult SaveStore::Lookup(std::string_view key) {
    // Open has logged why; a file it found damaged was set aside and a fresh one opened instead.
    if (Status opened = Open(); !opened) return opened;
    sqlite::Statement st(db_, "SELECT 1 FROM records WHERE key = ?1");
    if (!st) return FailRead("looking up a key");
    st.Bind(1, key);
    int rc = st.Step();
    if (rc == SQLITE_ROW) return Found::Loaded;
    if (rc != SQLITE_DONE) return FailRead("looking up a key");
    return Found::Absent;
}

Result<std::vector<std::string>> SaveStore::Keys() {
    if (Status opened = Open(); !opened) return opened;
    sqlite::Statement st(db_, "SELECT key FROM records ORDER BY key");
    if (!st) return Fail("listing the records");
    std::vector<std::string> keys;
    int rc;
    while ((rc = st.Step()) == SQLITE_ROW) keys.push_back(st.Text(0));
    if (rc != SQLITE_DONE) return Fail("listing the records");
    return keys;
}

Status SaveStore::SaveValue(std::string_view key, const Value& record) {
    assert(record.IsObject());
    if (!record.IsObject()) return Status::Failure("saving " + Quote(key) + ": the record is no object");
    if (Status opened = Open(); !opened) return opened;
    const Value::Object& members = record.AsObject();
    std::vector<Cell> cells;
    cells.reserve(members.size());
    for (const auto& m : members) cells.push_back(ToCell(m.second));

    if (sqlite::Exec(db_, "BEGIN IMMEDIATE") != SQLITE_OK) return Fail("starting a save");
    FirstError error(db_);
    {
        sqlite::Statement clear = error.Prepare("DELETE FROM fields WHERE key = ?1");
        sqlite::Statement head = error.Prepare("INSERT OR REPLACE INTO records(key, saved_at) VALUES(?1, ?2)");
        sqlite::Statement row = error.Prepare("INSERT INTO fields(key, ord, name, kind, value) VALUES(?1, ?2, ?3, ?4, ?5)");
        sqlite::Statement find = error.Prepare("SELECT 1 FROM records WHERE key = ?1");
        sqlite::Statement back = error.Prepare("SELECT name, kind, value FROM fields WHERE key = ?1 ORDER BY ord");
        if (!error) {
            clear.Bind(1, key);
            error.Step(clear);
        }
        if (!error) {
            head.Bind(1, key);
            head.Bind(2, sqlite::UtcNow());
            error.Step(head);
        }
        for (size_t i = 0; i < members.size() && !error; ++i) {
            row.Reset();
            row.Bind(1, key);
            row.Bind(2, int64_t(i));
            row.Bind(3, members[i].first);
            BindCell(row, 4, cells[i]);
            error.Step(row);
        }
        // Read the record back inside the transaction, with a load's own queries: what a load will
        // find is what was written, or nothing is. Rows out of key order can hide old rows from the
        // delete above and leave them to mix with the new ones.
        if (!error) {
            find.Bind(1, key);
            back.Bind(1, key);
            bool same = error.Step(find) == SQLITE_ROW;
            for (size_t i = 0; i < members.size() && same; ++i)
                same = error.Step(back) == SQLITE_ROW && back.TextView(0) == members[i].first && HoldsCell(back, 1, cells[i]);
            same = same && error.Step(back) == SQLITE_DONE;
            if (!same) error.Set(SQLITE_CORRUPT, "the record read back differs from the one written");
        }
    }
    if (!error && sqlite::Exec(db_, "COMMIT") != SQLITE_OK) error.Take();
    if (!error) return Status::Success();
    return FailTransaction("saving " + Quote(key) + " (the previous record is kept)", error.rc, error.message);
}

Status SaveStore::Save(std::string_view key, const TypeFields& fields, const void* object, FieldNames only) {
    Value record = Value::MakeObject();
    if (only.All()) {
        for (const auto& f : fields.fields) record.Set(f->name, f->type.Write(f->Address(object)));
    } else {
        for (std::string_view name : only.Names()) {
            const FieldInfo* f = fields.FindField(name);
            if (!f) {
                assert(!"a saved field name is not in the field table");
                std::string message = "saving " + Quote(key) + ": no field " + Quote(name) + "; nothing written";
                Log::Error("store", message);
                return Status::Failure(std::move(message));
            }
            record.Set(f->name, f->type.Write(f->Address(object)));
        }
    }
    return SaveValue(key, record);
}

Value SaveStore::LoadValue(std::string_view key) {
    Value record;
    (void)LoadValue(key, record);  // a failed read is logged there and gives the empty record
    return record;
}

SaveStore::LoadResult SaveStore::LoadValue(std::string_view key, Value& out) {
    out = nullptr;
    if (LoadResult found = Lookup(key); !found || *found != Found::Loaded) return found;
    sqlite::Statement st(db_, "SELECT name, kind, value FROM fields WHERE key = ?1 ORDER BY ord");
    if (!st) return FailRead("loading");
    st.Bind(1, key);
    Value record = Value::MakeObject();
    int rc;
    while ((rc = st.Step()) == SQLITE_ROW) {
        Value v;
        std::string why;
        if (!ColumnValue(st, 1, v, why)) {
            // The store never writes such a row: the file is damaged, or not ours. Playing on with
            // part of a record would mix first-run values into a player's progress.
            const std::string found = "field " + Quote(st.Text(0)) + " of " + Quote(key) + " " + why;
            const std::string aside = CloseAndMoveAside();
            if (aside.empty()) {
                std::string message = "cannot read " + FilePath() + " (" + found + ") and cannot move it aside";
                Log::Error("store", message);
                return Status::Failure(std::move(message), SQLITE_CORRUPT);
            }
            Log::Error("store", "cannot read " + FilePath() + " (" + found + "); moved it aside to " + aside +
                                    " and starting from first-run values");
            return Found::Absent;
        }
        record.Set(st.Text(0), std::move(v));
    }
    if (rc != SQLITE_DONE) return FailRead("loading");
    out = std::move(record);
    return Found::Loaded;
}

SaveStore::LoadResult SaveStore::Load(std::string_view key, const TypeFields& fields, void* object, FieldNames only) {
    Value record;
    if (LoadResult found = LoadValue(key, record); !found || *found != Found::Loaded) return found;
    SceneReadContext ctx;
    for (const auto& [name, v] : record.AsObject()) {
        if (!only.All() && !only.Contains(name)) continue;
        const FieldInfo* f = fields.FindField(name);
        if (!f) {
            Log::Warning("store", Quote(key) + ": the object has no field " + Quote(name) + "; skipped");
            continue;
        }
        void* address = f->Address(object);
        // Composite fields may be half written when a later element is wrong: keep the old value to restore.
        Value before = f->type.Write(address);
        if (Status read = f->type.Read(address, v, ctx); !read) {
            // Restores what this field type wrote itself; should even that fail (a handle whose
            // object is gone), the field keeps what the refused read left: nothing better is known.
            (void)f->type.Read(address, before, ctx);
            Log::Warning("store", Quote(key) + ": field " + Quote(name) + " " + read.Message() + ", found " +
                                      Value::KindName(v.GetKind()) + "; skipped");
        }
    }
    return Found::Loaded;
}

Status SaveStore::Remove(std::string_view key) {
    if (Status opened = Open(); !opened) return opened;
    if (sqlite::Exec(db_, "BEGIN IMMEDIATE") != SQLITE_OK) return Fail("removing a record");
    FirstError error(db_);
    {
        sqlite::Statement a = error.Prepare("DELETE FROM fields WHERE key = ?1");
        sqlite::Statement b = error.Prepare("DELETE FROM records WHERE key = ?1");
        if (!error) {
            a.Bind(1, key);
            b.Bind(1, key);
            if (error.Step(a) == SQLITE_DONE) error.Step(b);
        }
    }
    if (!error && sqlite::Exec(db_, "COMMIT") != SQLITE_OK) error.Take();
    if (!error) return Status::Success();
    return FailTransaction("removing " + Quote(key), error.rc, error.message);
}

}  // namespace engine
