#include "engine/store/SaveStore.h"

#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/scene/JsonValue.h"
#include "engine/store/Sqlite.h"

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

// Handles in a record are scene paths; they resolve against the loaded scenes.
class SceneReadContext final : public ReadContext {
public:
    Object* ResolveObject(const std::string& path) override {
        return Engine::Exists() ? GameObject::Find(path) : nullptr;
    }
    Object* ResolveComponent(const std::string& path, bool (*test)(Object*)) override {
        GameObject* go = Engine::Exists() ? GameObject::Find(path) : nullptr;
        if (!go) return nullptr;
        for (const auto& c : go->Components())
            if (test(c.get())) return c.get();
        return nullptr;
    }
};

void BindValue(sqlite::Statement& st, int kindCol, const Value& v) {
    const int valueCol = kindCol + 1;
    switch (v.GetKind()) {
        case Value::Kind::Null:
            st.Bind(kindCol, "null");
            st.BindNull(valueCol);
            break;
        case Value::Kind::Bool:
            st.Bind(kindCol, "bool");
            st.Bind(valueCol, int64_t(v.AsBool()));
            break;
        case Value::Kind::Number: {
            st.Bind(kindCol, "number");
            double n = v.AsNumber();
            if (std::isnan(n)) st.Bind(valueCol, "nan");  // SQLite would store NaN as NULL
            else if (n == std::floor(n) && std::abs(n) < 9.0e15) st.Bind(valueCol, int64_t(n));
            else st.Bind(valueCol, n);
            break;
        }
        case Value::Kind::String:
            st.Bind(kindCol, "string");
            st.Bind(valueCol, v.AsString());
            break;
        case Value::Kind::Array:
        case Value::Kind::Object:
            st.Bind(kindCol, v.IsArray() ? "array" : "object");
            st.Bind(valueCol, ToJsonText(v, -1));
            break;
    }
}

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
        std::string error;
        out = ParseJson(st.Text(valueCol), error);
        if (!error.empty()) return (why = "holds unreadable " + kind + " text"), false;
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

bool SaveStore::Open() {
    // A failed open is tried again at the next use: a lock held by another program passes.
    if (db_) return true;
    db_ = sqlite::OpenOrSetAside(FilePath(), kSchema, kProbe, "FULL", "store");
    return db_ != nullptr;
}

void SaveStore::SetBusyTimeout(int milliseconds) {
    if (Open()) sqlite3_busy_timeout(db_, milliseconds);
}

bool SaveStore::Fail(const char* doing) { return Fail(doing, sqlite3_extended_errcode(db_), sqlite3_errmsg(db_)); }

bool SaveStore::FailTransaction(const std::string& doing) {
    // ROLLBACK clears the connection's error: take it first.
    const int rc = sqlite3_extended_errcode(db_);
    const std::string error = sqlite3_errmsg(db_);
    sqlite::Exec(db_, "ROLLBACK");
    return Fail(doing, rc, error);
}

bool SaveStore::Fail(std::string_view doing, int rc, std::string_view error) {
    Log::Error("store", std::string(doing) + " failed: " + std::string(error));
    if (sqlite::IsUnreadable(rc)) {
        // The file broke while the game ran: set it aside so the next save starts a sound one.
        // The caller's statement is still open: close_v2 lets the connection go once it is finalised.
        sqlite3_close_v2(db_);
        db_ = nullptr;
        std::string aside = sqlite::MoveAside(FilePath());
        Log::Error("store", aside.empty() ? "cannot move the unreadable store aside" : "moved the unreadable store aside to " + aside);
    }
    return false;
}

bool SaveStore::HasKey(std::string_view key) {
    if (!Open()) return false;
    sqlite::Statement st(db_, "SELECT 1 FROM records WHERE key = ?1");
    if (!st) return Fail("looking up a key");
    st.Bind(1, key);
    int rc = st.Step();
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) return Fail("looking up a key");
    return false;
}

bool SaveStore::SaveValue(std::string_view key, const Value& record) {
    assert(record.IsObject());
    if (!record.IsObject() || !Open()) return false;
    if (sqlite::Exec(db_, "BEGIN IMMEDIATE") != SQLITE_OK) return Fail("starting a save");
    bool ok = true;
    {
        sqlite::Statement clear(db_, "DELETE FROM fields WHERE key = ?1");
        sqlite::Statement head(db_, "INSERT OR REPLACE INTO records(key, saved_at) VALUES(?1, ?2)");
        sqlite::Statement row(db_, "INSERT INTO fields(key, ord, name, kind, value) VALUES(?1, ?2, ?3, ?4, ?5)");
        ok = clear && head && row;
        if (ok) {
            clear.Bind(1, key);
            ok = clear.Step() == SQLITE_DONE;
        }
        if (ok) {
            head.Bind(1, key);
            head.Bind(2, sqlite::UtcNow());
            ok = head.Step() == SQLITE_DONE;
        }
        int64_t ord = 0;
        for (const auto& [name, v] : record.AsObject()) {
            if (!ok) break;
            row.Reset();
            row.Bind(1, key);
            row.Bind(2, ord++);
            row.Bind(3, name);
            BindValue(row, 4, v);
            ok = row.Step() == SQLITE_DONE;
        }
    }
    if (ok && sqlite::Exec(db_, "COMMIT") == SQLITE_OK) return true;
    return FailTransaction("saving " + Quote(key) + " (the previous record is kept)");
}

bool SaveStore::Save(std::string_view key, const TypeFields& fields, const void* object, FieldNames only) {
    Value record = Value::MakeObject();
    if (only.All()) {
        for (const auto& f : fields.fields) record.Set(f->name, f->type.Write(f->Address(object)));
    } else {
        for (std::string_view name : only.Names()) {
            const FieldInfo* f = fields.FindField(name);
            if (!f) {
                assert(!"a saved field name is not in the field table");
                Log::Error("store", "saving " + Quote(key) + ": no field " + Quote(name) + "; nothing written");
                return false;
            }
            record.Set(f->name, f->type.Write(f->Address(object)));
        }
    }
    return SaveValue(key, record);
}

Value SaveStore::LoadValue(std::string_view key) {
    if (!HasKey(key)) return nullptr;
    sqlite::Statement st(db_, "SELECT name, kind, value FROM fields WHERE key = ?1 ORDER BY ord");
    if (!st) return Fail("loading"), nullptr;
    st.Bind(1, key);
    Value record = Value::MakeObject();
    int rc;
    while ((rc = st.Step()) == SQLITE_ROW) {
        Value v;
        std::string why;
        if (ColumnValue(st, 1, v, why)) record.Set(st.Text(0), std::move(v));
        else Log::Warning("store", Quote(key) + ": field " + Quote(st.Text(0)) + " " + why + "; skipped");
    }
    if (rc != SQLITE_DONE) return Fail("loading"), nullptr;
    return record;
}

bool SaveStore::Load(std::string_view key, const TypeFields& fields, void* object, FieldNames only) {
    Value record = LoadValue(key);
    if (!record.IsObject()) return false;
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
        ctx.error.clear();
        if (!f->type.Read(address, v, ctx)) {
            std::string why = ctx.error;
            SceneReadContext restore;
            f->type.Read(address, before, restore);
            Log::Warning("store", Quote(key) + ": field " + Quote(name) + " " + why + ", found " +
                                      Value::KindName(v.GetKind()) + "; skipped");
        }
    }
    return true;
}

bool SaveStore::Remove(std::string_view key) {
    if (!Open()) return false;
    if (sqlite::Exec(db_, "BEGIN IMMEDIATE") != SQLITE_OK) return Fail("removing a record");
    sqlite::Statement a(db_, "DELETE FROM fields WHERE key = ?1"), b(db_, "DELETE FROM records WHERE key = ?1");
    bool ok = a && b;
    if (ok) {
        a.Bind(1, key);
        b.Bind(1, key);
        ok = a.Step() == SQLITE_DONE && b.Step() == SQLITE_DONE;
    }
    if (ok && sqlite::Exec(db_, "COMMIT") == SQLITE_OK) return true;
    return FailTransaction("removing " + Quote(key));
}

}  // namespace engine
