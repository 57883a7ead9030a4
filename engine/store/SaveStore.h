#pragma once
// The save-game store: named, typed fields of an object under a key, in one SQLite file (WAL).
// A write is one transaction, so a killed or failed write leaves the previous record whole.

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Status.h"

#include <array>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace engine {

/// The folder for the game's files: Application::DataPath() when set, else $XDG_DATA_HOME/firingline,
/// else ~/.local/share/firingline.
std::string DataFolder();

/// Names of the fields a save writes (in this order) or a load reads; empty means every field.
/// The list is copied: a braced list's storage ends with the statement that wrote it.
class FieldNames {
public:
    FieldNames() = default;
    FieldNames(std::span<const std::string_view> names) : names_(names.begin(), names.end()) {}
    FieldNames(std::initializer_list<std::string_view> names) : names_(names) {}
    template <size_t N>
    FieldNames(const std::array<std::string_view, N>& names) : names_(names.begin(), names.end()) {}

    bool All() const { return names_.empty(); }
    bool Contains(std::string_view name) const;
    std::span<const std::string_view> Names() const { return names_; }

private:
    std::vector<std::string_view> names_;
};

/// The game's save store is `Engine::Get().GetSystem<SaveStore>()`: a file "save.db" in DataFolder(),
/// opened on first use. Tests and tools open a store at a path of their own.
class SaveStore : public EngineSystem {
public:
    SaveStore();
    explicit SaveStore(std::string file);
    ~SaveStore() override;
    SaveStore(const SaveStore&) = delete;
    SaveStore& operator=(const SaveStore&) = delete;

    /// What a read found: a record, or none. A damaged file is set aside by the store, which then
    /// starts empty: that reads as Absent.
    enum class Found : unsigned char { Loaded, Absent };
    /// A read's outcome. A failed status means unreadable: the store could not be opened or read and
    /// the file is still in place (locked by another program, no permission, an I/O error, or damaged
    /// and impossible to move aside): a record may be in it, and a write would replace it. Its message
    /// is the logged line, its detail the SQLite code.
    using LoadResult = Result<Found>;

    /// Whether a record is stored under `key`: Loaded when there is one.
    LoadResult Lookup(std::string_view key);
    /// Whether a record is stored under `key` and could be read; see Lookup to tell "none" from "unreadable".
    bool HasKey(std::string_view key) { return Lookup(key).ValueOr(Found::Absent) == Found::Loaded; }

    /// Writes the fields of `object` under `key`, replacing the previous record in one transaction,
    /// which reads the record back before it commits. A failure (also logged) when nothing was
    /// written; the previous record is then unchanged, or, in a file found damaged, set aside with it.
    Status Save(std::string_view key, const TypeFields& fields, const void* object, FieldNames only = {});
    template <class T>
    Status Save(std::string_view key, const T& object, FieldNames only = {}) {
        return Save(key, FieldsOf<T>(), &object, only);
    }

    /// Reads the record under `key` into an existing object, matching fields by name. A field the
    /// record lacks keeps the object's value; a stored field of the wrong type, or one the object does
    /// not have, is skipped with a log line. Unless Loaded the object is untouched. A stored row the
    /// store never writes (text that is no JSON, a kind it does not know) means a damaged file: it is
    /// set aside and the result is Absent, so the game starts from first-run values.
    LoadResult Load(std::string_view key, const TypeFields& fields, void* object, FieldNames only = {});
    template <class T>
    LoadResult Load(std::string_view key, T& object, FieldNames only = {}) {
        return Load(key, FieldsOf<T>(), &object, only);
    }

    /// The raw record into `record`: an object value with the members in the order they were written
    /// (null unless Loaded).
    LoadResult LoadValue(std::string_view key, Value& record);
    /// The raw record, or null when there is none or it cannot be read.
    Value LoadValue(std::string_view key);
    /// Writes an object value as the record under `key` (one transaction).
    Status SaveValue(std::string_view key, const Value& record);
    /// The keys of the stored records, in key order (empty when the file cannot be read).
    Result<std::vector<std::string>> Keys();
    /// Removes the record under `key`.
    Status Remove(std::string_view key);

    /// The store's file (resolved on first use for the game's store).
    const std::string& FilePath();
    /// How long a write waits for another connection's lock before it fails.
    void SetBusyTimeout(int milliseconds);

private:
    /// Opens the file on first use; a failed open (logged) is tried again at the next use.
    Status Open();
    /// Logs a failure; a file found unreadable is closed and set aside, so the next write starts a
    /// sound one. The failure, with the logged line as its message.
    Status Fail(std::string_view doing, int rc, std::string_view error);
    /// What Fail does; true when the file was moved aside.
    bool Report(std::string_view doing, int rc, std::string_view error);
    /// Fails a read with the connection's last error: Absent when the file was set aside, else Unreadable.
    LoadResult FailRead(const char* doing);
    /// Closes the file and moves it aside; the next use opens a fresh one. The new name, or empty.
    std::string CloseAndMoveAside();
    /// Fail with the connection's last error.
    Status Fail(const char* doing);
    /// Rolls the open transaction back, then fails with the error that ended it (taken before its
    /// statements were finalised). A refused or wrongly read-back write is checked against a damaged file.
    Status FailTransaction(const std::string& doing, int rc, std::string error);

    std::string path_;
    sqlite3* db_ = nullptr;
};

}  // namespace engine
