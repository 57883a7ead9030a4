/*
 * Keeps names with whole-number records in an SQLite file and answers reads from a copy in memory.
 * Opening loads and checks the rows, then starts one writer thread, which has the connection to
 * itself until it is joined. Merging queues entries and blocks; the writer commits the whole queue
 * in one transaction, changes the memory copy, then wakes the callers, so a caller that got
 * success can read its own write. Readers share a lock on two ordered indexes, by key and by
 * value, and turn the chosen members into JSON text.
 */
#include "server/RankingTable.h"

#include "engine/core/Log.h"
#include "engine/sqlite/Sqlite.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <thread>

namespace ranking {

using engine::Result;
using engine::Status;

namespace {

// A key that reads as a 32-bit integer, written the one way such a number is written.
bool AsIntegerKey(std::string_view key, int64_t& n) {
    if (key.empty() || key.size() > 11) return false;
    const bool negative = key[0] == '-';
    std::string_view digits = negative ? key.substr(1) : key;
    // A lone "-", "-0" and leading zeros fail, so two different keys cannot read as the same
    // number and be taken for equal by KeyLess: "7" is a number, while "07" sorts as text.
    if (digits.empty() || (digits[0] == '0' && (digits.size() > 1 || negative))) return false;
    for (char c : digits)
        if (c < '0' || c > '9') return false;
    auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), n);
    return ec == std::errc() && end == key.data() + key.size() && n >= INT32_MIN && n <= INT32_MAX;
}

struct ByKey {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return KeyLess(a, b); }
};

using Item = std::pair<int32_t, std::string_view>;  // record, name (a view of the name's map key)

// Orders items by record, then by name, so that names sharing a record stay distinct in the set.
// The overloads against a bare number ignore the name: with records 5, 10, 10, 20, lower_bound(10)
// lands on the first 10 and upper_bound(10) on the 20.
struct ByValue {
    using is_transparent = void;
    bool operator()(const Item& a, const Item& b) const {
        return a.first != b.first ? a.first < b.first : KeyLess(a.second, b.second);
    }
    bool operator()(const Item& a, int64_t v) const { return a.first < v; }
    bool operator()(int64_t v, const Item& a) const { return v < a.first; }
};

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS ranking(name TEXT PRIMARY KEY NOT NULL, record INTEGER NOT NULL) WITHOUT ROWID";

}  // namespace

std::string NameProblem(std::string_view name) {
    if (name.empty()) return "member name is empty";
    if (name.size() > kMaxNameBytes) return "member name is longer than 768 bytes";
    // Read as unsigned so that the bytes of non-ASCII UTF-8 characters, 0x80 and up, do not turn
    // negative and count as control characters.
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7f) return "member name holds a control character";
        if (c == '.' || c == '$' || c == '#' || c == '[' || c == ']' || c == '/')
            return std::string("member name holds '") + char(c) + "'";
    }
    return {};
}

bool KeyLess(std::string_view a, std::string_view b) {
    int64_t x = 0, y = 0;
    const bool ax = AsIntegerKey(a, x), by = AsIntegerKey(b, y);
    if (ax && by) return x < y;
    if (ax != by) return ax;
    return a < b;
}

void AppendJsonString(std::string& out, std::string_view text) {
    static const char* hex = "0123456789abcdef";
    out += '"';
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20) {
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += ch;
        }
    }
    out += '"';
}

// The writer thread holds a plain pointer to this state, so it must stay at one address until the
// destructor has joined that thread.
struct RankingTable::State {
    std::string path;
    // Opened without SQLite's own mutex, so one thread at a time may use it: the opening thread
    // first, then the writer, then the destructor after the join.
    sqlite3* db = nullptr;
    engine::sqlite::Statement upsert;

    // The mirror: read by any thread under a shared lock, changed by the writer alone.
    mutable std::shared_mutex mirrorMutex;
    std::map<std::string, int32_t, ByKey> byName;
    // The names here are views of keys in byName, whose nodes stay put while other names are
    // added. A name erased from byName would have to leave this set first.
    std::set<Item, ByValue> byValue;
    std::shared_ptr<const std::string> wholeText;  // null when it must be written again

    // Writes waiting for the writer thread.
    struct Pending {
        std::vector<Entry> entries;
        std::promise<Status> done;
    };
    std::mutex queueMutex;
    std::condition_variable queueReady;
    std::deque<Pending> queue;
    bool stopping = false;
    std::thread writer;

    ~State() {
        {
            // Set under the mutex so that the writer cannot test the flag, miss the notification
            // and then sleep for good.
            std::lock_guard lock(queueMutex);
            stopping = true;
        }
        queueReady.notify_all();
        // Not joinable when Open failed before starting the thread.
        if (writer.joinable()) writer.join();
        // Let go of before the close, as sqlite3_close refuses a connection that still has
        // prepared statements.
        upsert = {};
        if (db) sqlite3_close(db);
    }

    void Apply(const Entry& e) {
        auto it = byName.find(e.name);
        if (it != byName.end()) {
            if (it->second == e.record) return;
            // The set finds an item by its record, so the old pair must go before the record
            // changes: from 30 to 45, {30, name} is erased, then {45, name} inserted.
            byValue.erase(Item{it->second, it->first});
            it->second = e.record;
        } else {
            it = byName.emplace(e.name, e.record).first;
        }
        byValue.insert(Item{e.record, it->first});
    }

    // Commits everything queued at once: one transaction for the writes of all waiting threads.
    void WriterLoop() {
        for (;;) {
            std::deque<Pending> batch;
            {
                std::unique_lock lock(queueMutex);
                queueReady.wait(lock, [&] { return stopping || !queue.empty(); });
                // The queue is tested rather than `stopping`, so writes queued before the stop are
                // still committed.
                if (queue.empty()) return;
                batch.swap(queue);
            }
            Status result = Commit(batch);
            if (result) {
                // Taken only after a successful commit, so readers do not see a record that the
                // file refused.
                std::unique_lock lock(mirrorMutex);
                for (const Pending& p : batch)
                    for (const Entry& e : p.entries) Apply(e);
                wholeText.reset();
            }
            for (Pending& p : batch) p.done.set_value(result);
        }
    }

    // Writes in queue order, so for a repeated name the last record stays. An error rolls back the
    // whole batch, and each caller waiting on it gets the same failure.
    Status Commit(const std::deque<Pending>& batch) {
        int rc = engine::sqlite::Exec(db, "BEGIN IMMEDIATE");
        for (const Pending& p : batch) {
            for (const Entry& e : p.entries) {
                // Leaves the inner loop only; later groups then break at their first entry, and
                // the COMMIT is skipped. A failed BEGIN takes the same way out.
                if (rc != SQLITE_OK) break;
                upsert.Bind(1, std::string_view(e.name));
                upsert.Bind(2, int64_t(e.record));
                rc = upsert.Step();
                if (rc == SQLITE_DONE) rc = SQLITE_OK;
                upsert.Reset();
            }
        }
        if (rc == SQLITE_OK) rc = engine::sqlite::Exec(db, "COMMIT");
        if (rc == SQLITE_OK) return Status::Success();
        // Read before the ROLLBACK, which would replace the message.
        std::string why = sqlite3_errmsg(db);
        engine::sqlite::Exec(db, "ROLLBACK");
        std::string message = "cannot write " + path + ": " + why;
        engine::Log::Error("ranking", message);
        return Status::Failure(std::move(message), rc);
    }
};

RankingTable::RankingTable(std::unique_ptr<State> state) : state_(std::move(state)) {}
RankingTable::~RankingTable() = default;

Result<std::unique_ptr<RankingTable>> RankingTable::Open(const std::string& path) {
    auto s = std::make_unique<State>();
    s->path = path;
    const auto fail = [&](const std::string& why, int rc) -> Result<std::unique_ptr<RankingTable>> {
        std::string message = "ranking database " + path + ": " + why;
        engine::Log::Error("ranking", message);
        return Status::Failure(std::move(message), rc);
    };
    int rc = sqlite3_open_v2(path.c_str(), &s->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) return fail(std::string("cannot open (") + (s->db ? sqlite3_errmsg(s->db) : sqlite3_errstr(rc)) + ")", rc);
    sqlite3_extended_result_codes(s->db, 1);
    sqlite3_busy_timeout(s->db, 250);

    // Exclusive locking: the first write takes the file and keeps it, so a second server on the
    // same file fails to start instead of serving a table that drifts from the file.
    const auto named = [&](int code) {
        // Extended codes keep the primary code in the low byte: 261, a kind of SQLITE_BUSY, gives
        // 261 & 0xff = 5, SQLITE_BUSY itself.
        const int primary = code & 0xff;
        if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) return std::string("is locked by another process");
        if (engine::sqlite::IsUnreadable(code)) return std::string("is damaged (") + sqlite3_errmsg(s->db) + ")";
        return std::string("cannot be used (") + sqlite3_errmsg(s->db) + ")";
    };
    rc = engine::sqlite::Exec(s->db, "PRAGMA locking_mode=EXCLUSIVE");
    if (rc == SQLITE_OK) rc = engine::sqlite::Exec(s->db, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) return fail(named(rc), rc);
    if (Status sound = engine::sqlite::CheckIntegrity(s->db); !sound) {
        engine::sqlite::Exec(s->db, "ROLLBACK");
        // The check can also fail because of a lock, which must not be reported as damage.
        if ((sound.Detail() & 0xff) == SQLITE_BUSY || (sound.Detail() & 0xff) == SQLITE_LOCKED) return fail(named(sound.Detail()), sound.Detail());
        return fail("is damaged (" + sound.Message() + ")", sound.Detail());
    }
    rc = engine::sqlite::Exec(s->db, kSchema);
    {
        int probe = SQLITE_OK;
        engine::sqlite::Statement rows(s->db, "SELECT name, record FROM ranking", &probe);
        if (rc == SQLITE_OK && probe != SQLITE_OK) {
            const std::string why = std::string("holds a ranking table of another shape (") + sqlite3_errmsg(s->db) + ")";
            engine::sqlite::Exec(s->db, "ROLLBACK");
            return fail(why, SQLITE_FORMAT);
        }
        while (rc == SQLITE_OK) {
            const int step = rows.Step();
            if (step == SQLITE_DONE) break;
            if (step != SQLITE_ROW) {
                rc = step;
                break;
            }
            const std::string_view name = rows.TextView(0);
            const int64_t record = rows.Int(1);
            // SQLite columns can hold values of other types than declared, so each row is checked
            // by its stored type. The record is read as 64 bits to test its range before it is
            // narrowed.
            if (rows.Type(0) != SQLITE_TEXT || rows.Type(1) != SQLITE_INTEGER || !NameProblem(name).empty() || record < 0 ||
                record > kMaxRecord) {
                engine::sqlite::Exec(s->db, "ROLLBACK");
                return fail("is damaged (a row that is not a name and a record: " + std::string(name.substr(0, 80)) + ")", SQLITE_CORRUPT);
            }
            s->Apply(Entry{std::string(name), int32_t(record)});
        }
    }
    if (rc == SQLITE_OK) rc = engine::sqlite::Exec(s->db, "COMMIT");
    if (rc != SQLITE_OK) {
        const std::string why = named(rc);
        engine::sqlite::Exec(s->db, "ROLLBACK");
        return fail(why, rc);
    }
    // WAL, synchronised at checkpoints: a write survives the process being killed at any moment.
    rc = engine::sqlite::Exec(s->db, "PRAGMA journal_mode=WAL");
    if (rc == SQLITE_OK) rc = engine::sqlite::Exec(s->db, "PRAGMA synchronous=NORMAL");
    if (rc != SQLITE_OK) return fail(named(rc), rc);
    s->upsert = engine::sqlite::Statement(
        s->db, "INSERT INTO ranking(name, record) VALUES(?1, ?2) ON CONFLICT(name) DO UPDATE SET record = excluded.record", &rc);
    if (rc != SQLITE_OK) return fail(named(rc), rc);

    State* raw = s.get();
    s->writer = std::thread([raw] { raw->WriterLoop(); });
    return std::unique_ptr<RankingTable>(new RankingTable(std::move(s)));
}

Status RankingTable::Merge(std::vector<Entry> entries) {
    if (entries.empty()) return Status::Success();
    std::future<Status> done;
    {
        std::lock_guard lock(state_->queueMutex);
        State::Pending& p = state_->queue.emplace_back();
        p.entries = std::move(entries);
        // Taken under the lock: once that is released, the writer may already have fulfilled and
        // destroyed this Pending.
        done = p.done.get_future();
    }
    state_->queueReady.notify_one();
    return done.get();
}

namespace {

// An empty `out` marks the first member, which opens the brace: ann with 12 and bob with 7 give
// {"ann":12,"bob":7 and Close adds the last brace.
void AppendMember(std::string& out, std::string_view name, int32_t record) {
    out += out.empty() ? '{' : ',';
    AppendJsonString(out, name);
    out += ':';
    char digits[16];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, record);
    out.append(digits, end);
}

std::string Close(std::string out) {
    if (out.empty()) return "null";
    out += '}';
    return out;
}

// Where a record stands against a bound of the hosted database's value order: -1 below, 0 equal,
// 1 above.
int Compare(int32_t record, const Bound& b) {
    switch (b.kind) {
        case Bound::Kind::Null:
        case Bound::Kind::False:
        case Bound::Kind::True: return 1;  // numbers come after null and the booleans
        case Bound::Kind::Number: return record < b.number ? -1 : record > b.number ? 1 : 0;
        default: return -1;  // and before strings and objects
    }
}

}  // namespace

// Hands out a shared pointer, so a caller can go on using the text after the lock is gone and a
// later write has dropped it from the cache.
std::shared_ptr<const std::string> RankingTable::WholeText() {
    {
        std::shared_lock lock(state_->mirrorMutex);
        if (state_->wholeText) return state_->wholeText;
    }
    std::unique_lock lock(state_->mirrorMutex);
    if (!state_->wholeText) {
        std::string out;
        out.reserve(state_->byName.size() * 24 + 2);
        for (const auto& [name, record] : state_->byName) AppendMember(out, name, record);
        state_->wholeText = std::make_shared<const std::string>(Close(std::move(out)));
    }
    return state_->wholeText;
}

std::string RankingTable::QueryText(const Query& q) {
    std::shared_lock lock(state_->mirrorMutex);
    std::vector<std::pair<std::string_view, int32_t>> picked;
    const auto take = [&](auto first, auto last, auto member) {
        if (q.limitToLast > 0) {
            // Walks back from the end, then restores ascending order: of 1 to 5 with a limit of 2
            // it picks 5, 4 and returns 4, 5.
            for (auto it = last; it != first && picked.size() < q.limitToLast;) picked.push_back(member(*--it));
            std::reverse(picked.begin(), picked.end());
        } else {
            for (auto it = first; it != last && (q.limitToFirst == 0 || picked.size() < q.limitToFirst); ++it)
                picked.push_back(member(*it));
        }
    };
    if (q.order == Query::Order::Value) {
        auto& index = state_->byValue;
        auto first = index.begin(), last = index.end();
        // Records are whole, so a start of 10.5 becomes 11 and an end of 10.5 becomes 10. Clamping
        // to -1 and 2147483648, just outside the record range, keeps large values castable: a
        // start of 1e300 becomes 2147483648 and selects nothing.
        const auto ceilOf = [](const Bound& b) { return int64_t(std::clamp(std::ceil(b.number), -1.0, double(kMaxRecord) + 1)); };
        const auto floorOf = [](const Bound& b) { return int64_t(std::clamp(std::floor(b.number), -1.0, double(kMaxRecord) + 1)); };
        // A bound that is not a number stands on the same side of every record, so comparing it
        // with 0 decides for the whole index: a string as start leaves nothing, null leaves
        // everything.
        if (q.hasStart) {
            if (q.start.kind == Bound::Kind::Number) first = index.lower_bound(ceilOf(q.start));
            else if (Compare(0, q.start) < 0) first = last;
        }
        if (q.hasEnd) {
            if (q.end.kind == Bound::Kind::Number) last = index.upper_bound(floorOf(q.end));
            else if (Compare(0, q.end) > 0) last = first;
        }
        // A start above the end leaves the iterators crossed, and a walk between them would not
        // meet its end: with records 5, 15, 25, start 20 gives 25 and end 10 gives 15, so the
        // range is made empty.
        if (first == index.end() || (last != index.end() && !ByValue{}(*first, *last))) last = first;  // empty
        take(first, last, [](const Item& i) { return std::pair{i.second, i.first}; });
    } else {
        auto& index = state_->byName;
        auto first = index.begin(), last = index.end();
        // In key order a bound counts by its text alone, whatever its kind.
        if (q.hasStart) first = index.lower_bound(std::string_view(q.start.text));
        if (q.hasEnd) last = index.upper_bound(std::string_view(q.end.text));
        if (first == index.end() || (last != index.end() && !KeyLess(first->first, last->first))) last = first;  // empty
        take(first, last, [](const auto& m) { return std::pair<std::string_view, int32_t>{m.first, m.second}; });
    }
    std::string out;
    for (const auto& [name, record] : picked) AppendMember(out, name, record);
    return Close(std::move(out));
}

size_t RankingTable::Size() const {
    std::shared_lock lock(state_->mirrorMutex);
    return state_->byName.size();
}

// Needs no lock, as the path is set in Open and not changed afterwards.
const std::string& RankingTable::Path() const { return state_->path; }

}  // namespace ranking
