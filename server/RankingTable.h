#pragma once
// The ranking table: nickname -> record in seconds, kept in SQLite (WAL) and mirrored in memory,
// ordered the way the hosted JSON database orders its members, by key and by value.

#include "engine/core/Status.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ranking {

/// The highest record a member may hold.
inline constexpr int64_t kMaxRecord = 2147483647;
/// The longest member name, in bytes of UTF-8.
inline constexpr size_t kMaxNameBytes = 768;

/// Empty when `name` may be a member name; else why not ("name is empty", ...).
std::string NameProblem(std::string_view name);

/// The hosted database's key order: keys that read as 32-bit integers first, by number; then the
/// others, byte by byte.
bool KeyLess(std::string_view a, std::string_view b);

struct Entry {
    std::string name;
    int32_t record = 0;
};

/// One bound of an ordered query, as a JSON value: the hosted database orders null < false < true
/// < numbers < strings (< objects).
struct Bound {
    enum class Kind { Null, False, True, Number, String, Object };
    Kind kind = Kind::Null;
    double number = 0;
    std::string text;
};

/// An ordered query on the root (orderBy, startAt, endAt, equalTo, limitToFirst, limitToLast).
struct Query {
    enum class Order { Value, Key };
    Order order = Order::Value;
    bool hasStart = false, hasEnd = false;
    Bound start, end;
    /// 0 for no limit; at most one of the two is set.
    size_t limitToFirst = 0, limitToLast = 0;
};

class RankingTable {
public:
    /// Opens (or creates) the table in `path`, holding the file for this process alone until
    /// closed. A file that is not a sound ranking database, or that another process holds, is a
    /// failure naming the file and the reason; nothing in it is changed.
    static engine::Result<std::unique_ptr<RankingTable>> Open(const std::string& path);
    ~RankingTable();
    RankingTable(const RankingTable&) = delete;
    RankingTable& operator=(const RankingTable&) = delete;

    /// Sets each entry's record (a later entry of the same name wins) in one transaction, shared
    /// with the writes of other threads waiting at the same moment. Returns once it is committed,
    /// or failed with nothing changed. Thread-safe.
    engine::Status Merge(std::vector<Entry> entries);

    /// The whole table as compact JSON text in key order, "null" when empty. Kept between writes.
    std::shared_ptr<const std::string> WholeText();
    /// The members a query selects, as JSON text in the query's order, "null" when none.
    std::string QueryText(const Query& query);

    size_t Size() const;
    const std::string& Path() const;

    struct State;

private:
    explicit RankingTable(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

/// Appends `text` as a JSON string (quotes included).
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace ranking
