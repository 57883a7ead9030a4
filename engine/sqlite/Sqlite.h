#pragma once
// Small RAII wrappers over the SQLite C API, for the save store and the ranking storage.

#include "engine/core/Status.h"

#include <sqlite3.h>

#include <string>
#include <string_view>
#include <utility>

namespace engine::sqlite {

/// A prepared statement, reset (bindings kept) after each use.
class Statement {
public:
    Statement() = default;
    Statement(sqlite3* db, std::string_view sql, int* rc = nullptr) {
        int r = sqlite3_prepare_v2(db, sql.data(), int(sql.size()), &stmt_, nullptr);
        if (rc) *rc = r;
    }
    Statement(Statement&& o) noexcept : stmt_(std::exchange(o.stmt_, nullptr)) {}
    Statement& operator=(Statement&& o) noexcept {
        if (this != &o) {
            sqlite3_finalize(stmt_);
            stmt_ = std::exchange(o.stmt_, nullptr);
        }
        return *this;
    }
    ~Statement() { sqlite3_finalize(stmt_); }

    explicit operator bool() const { return stmt_ != nullptr; }
    sqlite3_stmt* get() const { return stmt_; }

    void Bind(int i, std::string_view text) { sqlite3_bind_text(stmt_, i, text.data(), int(text.size()), SQLITE_TRANSIENT); }
    void Bind(int i, int64_t n) { sqlite3_bind_int64(stmt_, i, n); }
    void Bind(int i, double n) { sqlite3_bind_double(stmt_, i, n); }
    void BindNull(int i) { sqlite3_bind_null(stmt_, i); }

    /// SQLITE_ROW, SQLITE_DONE or an error code.
    int Step() { return sqlite3_step(stmt_); }
    void Reset() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }

    int Type(int col) const { return sqlite3_column_type(stmt_, col); }
    int64_t Int(int col) const { return sqlite3_column_int64(stmt_, col); }
    double Real(int col) const { return sqlite3_column_double(stmt_, col); }
    std::string Text(int col) const { return std::string(TextView(col)); }
    /// Valid until the next step, reset or read of the same column as another type.
    std::string_view TextView(int col) const {
        const unsigned char* t = sqlite3_column_text(stmt_, col);
        return t ? std::string_view(reinterpret_cast<const char*>(t), size_t(sqlite3_column_bytes(stmt_, col))) : std::string_view();
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

/// Runs SQL without results; returns the SQLite result code.
inline int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

/// Codes that mean the file itself cannot be used as a database. A file the system will not open
/// (no permission, a lock, no such folder) is not one: its contents may be sound, and setting it aside
/// would hide the player's record behind a fresh file.
inline bool IsUnreadable(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

/// SQLite's full check of the file: page structure, rows in key order, indexes matching their
/// tables (the quick check leaves out the last two). Ok when sound; else a failure with detail
/// SQLITE_CORRUPT and the first problem found as its message, or with the error that stopped the
/// check.
Status CheckIntegrity(sqlite3* db);

/// Codes that say nothing against the file's contents: a lock another connection holds (it passes),
/// the system refusing the path (no permission, a folder in its place, no such folder), an I/O
/// error, memory or disk space running out. Any other reason SQLite gives for not opening a file
/// for writing (a header it will not write through, a format it does not know) means the file is
/// damaged.
inline bool SaysNothingAgainstTheFile(int rc) {
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_IOERR:
        case SQLITE_NOMEM:
        case SQLITE_FULL:
        case SQLITE_INTERRUPT:
            return true;
        // The extended read-only codes are the system's (a folder, a journal or shared memory it
        // will not let be written); the plain one is also what a header refusing writes gives.
        case SQLITE_READONLY:
            return rc != SQLITE_READONLY;
        default:
            return false;
    }
}

/// Opens `path` in WAL mode, ready to be written; on a file that cannot be opened for writing for
/// a reason that lies in the file (see SaysNothingAgainstTheFile; a file the system lets be read
/// only is not one), moves it (and its journal files) aside under a new name and opens a fresh one. `probe` is a query that must prepare against
/// the schema (tables of another shape count as unreadable). `what` names the store in log lines.
/// Fails only when no database can be opened at all: the message is the logged line, the detail
/// the SQLite code.
Result<sqlite3*> OpenOrSetAside(const std::string& path, const char* schema, const char* probe, const char* synchronous,
                        std::string_view what);

/// The current time in UTC as ISO 8601 ("2026-01-02T03:04:05Z").
std::string UtcNow();
/// The same, written into `buf`: no allocation.
std::string_view UtcNow(char (&buf)[32]);

/// Moves `path`, `path-wal` and `path-shm` aside; returns the new name of `path` (empty on failure).
std::string MoveAside(const std::string& path);

}  // namespace engine::sqlite
