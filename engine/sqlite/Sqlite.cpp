#include "engine/sqlite/Sqlite.h"

#include "engine/core/Log.h"

#include <ctime>
#include <filesystem>
#include <system_error>

namespace engine::sqlite {
namespace {

std::string FormatNow(const char* format, bool utc) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    if (utc) gmtime_r(&now, &tm);
    else localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, format, &tm);
    return buf;
}

// SQLITE_OK when the file is a sound database of our shape that takes writes, ready in WAL mode.
// Nothing is changed in a file that fails, so what is moved aside is exactly what was found.
int Check(sqlite3* db, const char* schema, const char* probe, const char* synchronous, std::string& why) {
    // The full check: a file whose rows are out of key order passes the quick one, and then a save
    // can leave old rows beside new ones or be refused as a duplicate every time.
    if (Status sound = CheckIntegrity(db); !sound) {
        why = sound.Message();
        return sound.Detail();
    }
    int rc;
    // No syncs for the check: its write is taken back and a sound file's schema exists already, so
    // only a new file, holding nothing yet, is written; waiting for the disk made a first open cost
    // tens of milliseconds.
    rc = Exec(db, "PRAGMA synchronous=OFF");
    if (rc == SQLITE_OK) rc = Exec(db, "BEGIN IMMEDIATE");
    if (rc == SQLITE_OK) {
        rc = Exec(db, schema);
        if (rc == SQLITE_OK) {
            Statement p(db, probe, &rc);
            // A readable database with tables of another shape is as useless to us as a broken one.
            if (rc != SQLITE_OK) {
                why = sqlite3_errmsg(db);
                Exec(db, "ROLLBACK");
                return SQLITE_FORMAT;
            }
        }
        // A write taken back: a header can let every read through and refuse every write.
        if (rc == SQLITE_OK) rc = Exec(db, "SAVEPOINT write_check");
        if (rc == SQLITE_OK) {
            rc = Exec(db, "CREATE TABLE main.write_check(x)");
            if (rc != SQLITE_OK) why = sqlite3_errmsg(db);
            Exec(db, "ROLLBACK TO write_check");
            Exec(db, "RELEASE write_check");
        }
        if (rc == SQLITE_OK) rc = Exec(db, "COMMIT");
        else Exec(db, "ROLLBACK");
    }
    if (rc == SQLITE_OK) rc = Exec(db, "PRAGMA journal_mode=WAL");
    if (rc == SQLITE_OK) rc = Exec(db, (std::string("PRAGMA synchronous=") + synchronous).c_str());
    if (rc != SQLITE_OK && why.empty()) why = sqlite3_errmsg(db);
    return rc;
}

}  // namespace

Status CheckIntegrity(sqlite3* db) {
    int rc;
    Statement check(db, "PRAGMA integrity_check(1)", &rc);  // the first problem is enough to name
    if (rc == SQLITE_OK) rc = check.Step();
    if (rc == SQLITE_ROW) {
        if (check.TextView(0) == "ok") return Status::Success();
        return Status::Failure("integrity check: " + check.Text(0), SQLITE_CORRUPT);
    }
    return Status::Failure(sqlite3_errmsg(db), rc == SQLITE_DONE ? SQLITE_ERROR : rc);
}

std::string UtcNow() { return FormatNow("%Y-%m-%dT%H:%M:%SZ", true); }

std::string_view UtcNow(char (&buf)[32]) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    return {buf, std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm)};
}

std::string MoveAside(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Local time: the name is for the player who finds the file.
    std::string base = path + ".unreadable-" + FormatNow("%Y%m%d-%H%M%S", false);
    std::string target = base;
    for (int n = 2; fs::exists(target, ec); ++n) target = base + "-" + std::to_string(n);
    fs::rename(path, target, ec);
    if (ec) return {};
    // The journal files belong to the old file; keep them beside it so nothing is lost.
    for (const char* suffix : {"-wal", "-shm"})
        if (fs::exists(path + suffix, ec)) fs::rename(path + suffix, target + suffix, ec);
    return target;
}

Result<sqlite3*> OpenOrSetAside(const std::string& path, const char* schema, const char* probe, const char* synchronous,
                        std::string_view what) {
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);

    for (int attempt = 0; attempt < 2; ++attempt) {
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        std::string why;
        // Opened read-only before a byte was read: the system will not let the file be written.
        bool systemReadOnly = false;
        if (rc == SQLITE_OK) {
            systemReadOnly = sqlite3_db_readonly(db, "main") == 1;
            sqlite3_busy_timeout(db, 2000);
            rc = Check(db, schema, probe, synchronous, why);
        } else {
            why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        }
        if (rc == SQLITE_OK) return db;
        sqlite3_close(db);
        if (systemReadOnly) why += "; the system lets the file be read only";

        if (attempt == 0 && !systemReadOnly && !SaysNothingAgainstTheFile(rc)) {
            std::string aside = MoveAside(path);
            if (!aside.empty()) {
                Log::Error(what, "cannot use " + path + " (" + why + "); moved it aside to " + aside +
                                     " and starting from first-run values");
                continue;
            }
            std::string message = "cannot use " + path + " (" + why + ") and cannot move it aside";
            Log::Error(what, message);
            return Status::Failure(std::move(message), rc);
        }
        std::string message = "cannot open " + path + " (" + why + ")";
        Log::Error(what, message);
        return Status::Failure(std::move(message), rc);
    }
    return Status::Failure("cannot open " + path, SQLITE_CANTOPEN);
}

}  // namespace engine::sqlite
