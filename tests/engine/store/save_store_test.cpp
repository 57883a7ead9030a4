/*
 * Saves records to SQLite files and checks that they come back exactly, or that the store says why
 * they do not. Everything and Slot list their fields in tables through which the store writes and
 * reads rows, and Outcome reduces a read to loaded, absent or unreadable. Helpers damage files by
 * editing bytes, swapping rows or running SQL on a second connection. Damage that stops the store
 * is expected to end one way: the file is moved aside unchanged, the store starts empty and a
 * later save holds. A file that is merely locked or blocked stays where it is.
 */
#include "engine/store/SaveStore.h"

#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <glm/gtc/quaternion.hpp>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <utility>

namespace {

using engine::SaveStore;
using engine::Value;

// What a read came to, in words a failed comparison prints.
std::string Outcome(const SaveStore::LoadResult& read) {
    // Has to come first, because *read holds a value only when the read succeeded. Finding no
    // record is a success too, reported as absent.
    if (!read) return "unreadable";
    return *read == SaveStore::Found::Loaded ? "loaded" : "absent";
}

struct Slot {
    int count = 1;
    std::string label = "slot";
    static void Fields(engine::FieldTable<Slot>& t) { t.Add("count", &Slot::count).Add("label", &Slot::label); }
    // Compares member by member, so EXPECT_EQ can take whole slots and vectors of them.
    bool operator==(const Slot&) const = default;
};

// Has no data: it is there so that a handle to a component, and not just to an object, is saved
// and found again.
class Marker : public engine::Component {};

// One field of every type a field table can hold.
struct Everything {
    // Angry is 3 and not 1, so the number stored cannot be mistaken for the enumerator's position.
    enum class Mood { Calm = 0, Angry = 3 };
    bool flag = false;
    int stage = 0;
    int64_t big = 0;
    uint8_t small = 0;
    // Not zero by default, as with bullets below, so a field that was left alone can be told from
    // one that was set to zero.
    float zoom = 8;
    double precise = 0;
    Mood mood = Mood::Calm;
    std::string nickName;
    glm::vec2 v2{0};
    glm::vec3 v3{0};
    glm::vec4 v4{0};
    // The arguments are w, x, y, z, so this is no rotation.
    glm::quat rotation{1, 0, 0, 0};
    // The length is fixed at five, and a stored array of another length is refused; the vectors
    // below have no such limit.
    std::array<int, 5> bullets{6, 0, 0, 0, 0};
    std::vector<float> speeds;
    std::vector<std::string> names;
    Slot slot;
    std::vector<Slot> slots;
    engine::Handle<engine::GameObject> target;
    engine::Handle<Marker> marker;

    // The names given here are also the names of the stored rows, which the tests use in their SQL
    // and look for in the log.
    static void Fields(engine::FieldTable<Everything>& t) {
        t.Add("flag", &Everything::flag).Add("stage", &Everything::stage).Add("big", &Everything::big)
            .Add("small", &Everything::small).Add("zoom", &Everything::zoom).Add("precise", &Everything::precise)
            .Add("mood", &Everything::mood).Add("nickName", &Everything::nickName).Add("v2", &Everything::v2)
            .Add("v3", &Everything::v3).Add("v4", &Everything::v4).Add("rotation", &Everything::rotation)
            .Add("bullets", &Everything::bullets).Add("speeds", &Everything::speeds).Add("names", &Everything::names)
            .Add("slot", &Everything::slot).Add("slots", &Everything::slots).Add("target", &Everything::target)
            .Add("marker", &Everything::marker);
    }
};

// Two records whose rows share the fields table's one leaf page, in key order: data's four, then
// settings' four.
Value Four(int n) { return Value::Object{{"bullets", n}, {"hp", n}, {"stage", n}, {"zoom", n}}; }
// Rows 0 to 3 are data's bullets, hp, stage and zoom, rows 4 to 7 the same for settings.
// SwapFieldRows takes these positions.
void WriteTwoRecords(SaveStore& store) {
    ASSERT_TRUE(store.SaveValue("data", Four(1)));
    ASSERT_TRUE(store.SaveValue("settings", Four(1)));
}

// Swaps two entries of the cell index of the fields table's root page: the page then lists its rows
// out of key order. Nothing else changes, so the file still passes SQLite's quick check.
void SwapFieldRows(const std::string& path, int a, int b) {
    // The database is asked only for the number of the table's root page, and is closed again
    // before the file's bytes are edited directly.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_schema WHERE name = 'fields'", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    const int root = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);

    std::string bytes = test::TempFolder::ReadAll(path);
    ASSERT_GT(bytes.size(), 100u);
    // SQLite stores numbers with the high byte first, so bytes 0x10 0x00 read as 4096. The cast to
    // uint8_t keeps a byte above 127 from turning negative.
    const auto u16 = [&](size_t at) { return size_t(uint8_t(bytes[at])) << 8 | uint8_t(bytes[at + 1]); };
    // Bytes 16 and 17 hold the page size. 65536 does not fit into two bytes and is written as 1.
    const size_t pageSize = u16(16) == 1 ? 65536 : u16(16);
    // Pages count from 1: with pages of 4096 bytes, root page 3 starts at byte 8192.
    const size_t page = size_t(root - 1) * pageSize;
    ASSERT_GE(bytes.size(), page + pageSize);
    // 0x0A marks a leaf of an index tree, the form in which SQLite keeps the rows of a table made
    // WITHOUT ROWID. If the rows had spread over more pages, the root would hold no rows to swap
    // in this way.
    ASSERT_EQ(bytes[page], 0x0A) << "the fields table no longer fits one leaf page";
    // The page header keeps its number of cells at offset 3. A position beyond it would swap bytes
    // that do not belong to the index.
    ASSERT_LT(size_t(std::max(a, b)), u16(page + 3));
    const size_t cells = page + 8;  // the cell index follows a leaf page's 8-byte header
    // An entry is a two-byte offset to its cell, so two bytes change places with two; the rows
    // themselves do not move.
    for (size_t k = 0; k < 2; ++k) std::swap(bytes[cells + 2 * size_t(a) + k], bytes[cells + 2 * size_t(b) + k]);
    test::TempFolder::WriteAll(path, bytes);
}

// Replaces the byte at `at` of the file's 100-byte header, which must hold `was`.
void SetHeaderByte(const std::string& path, size_t at, uint8_t was, uint8_t value) {
    std::string bytes = test::TempFolder::ReadAll(path);
    ASSERT_GT(bytes.size(), 100u);
    // If SQLite laid the file out otherwise, the test stops here instead of changing a byte that
    // means something else.
    ASSERT_EQ(uint8_t(bytes[at]), was) << "header byte " << at;
    bytes[at] = char(value);
    test::TempFolder::WriteAll(path, bytes);
}

// Rows out of key order make a write go wrong in one of two ways: data's first and last rows
// swapped lets a save of "data" leave old rows beside the new ones, so it reads back mixed; two
// neighbours swapped makes every save of "data" be refused as a duplicate row.
constexpr std::pair<int, int> kMixedReadBack{0, 3}, kSaveRefused{0, 1};

TEST(SaveStore, RoundTripsEveryFieldTypeThroughTheFile) {
    test::TempFolder dir("fl_store");
    engine::Engine engine;
    auto* canvas = engine::GameObject::Create("Canvas");
    auto* hearts = engine::GameObject::Create("Hearts", canvas);
    Marker* marker = hearts->AddComponent<Marker>();

    Everything saved;
    saved.flag = true;
    saved.stage = -22;
    // Too big for 32 bits, yet a whole number that a double holds exactly.
    saved.big = int64_t(1) << 52;
    // The largest value a uint8_t takes; a later test shows that 256 is refused.
    saved.small = 255;
    saved.zoom = -7.3f;
    // A third has no exact binary form, so it comes back equal only if enough digits are stored.
    saved.precise = 1.0 / 3.0;
    saved.mood = Everything::Mood::Angry;
    // Holds a quote, a newline and a backslash, which JSON has to escape, and letters outside
    // ASCII.
    saved.nickName = "a \"quoted\" 한글 name\n\\";
    saved.v2 = {1.5f, -2};
    saved.v3 = {0.1f, 0.2f, 0.3f};
    saved.v4 = {1, 2, 3, 4};
    saved.rotation = glm::quat(glm::radians(glm::vec3(10, 20, 30)));
    saved.bullets = {6, 36, 120, 240, 18};
    // The largest float and the smallest above zero; both have to come back exactly, the denormal
    // one included.
    saved.speeds = {0.25f, std::numeric_limits<float>::max(), std::numeric_limits<float>::denorm_min()};
    saved.names = {"", "x"};
    saved.slot = {7, "seven"};
    saved.slots = {{1, "a"}, {2, "b"}};
    saved.target = engine::Handle(canvas);
    saved.marker = engine::Handle(marker);
    {
        // This store ends with the block, so the one opened below has to get its data from the
        // file.
        SaveStore store(dir.File("save.db"));
        ASSERT_FALSE(store.HasKey("data"));
        ASSERT_TRUE(store.Save("data", saved));
    }

    SaveStore store(dir.File("save.db"));
    ASSERT_TRUE(store.HasKey("data"));
    EXPECT_FALSE(store.HasKey("other"));
    Everything loaded;
    test::LogCapture log;
    ASSERT_EQ(Outcome(store.Load("data", loaded)), "loaded");
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();

    EXPECT_EQ(loaded.flag, saved.flag);
    EXPECT_EQ(loaded.stage, saved.stage);
    EXPECT_EQ(loaded.big, saved.big);
    EXPECT_EQ(loaded.small, saved.small);
    EXPECT_EQ(loaded.zoom, saved.zoom);
    EXPECT_EQ(loaded.precise, saved.precise);
    EXPECT_EQ(loaded.mood, saved.mood);
    EXPECT_EQ(loaded.nickName, saved.nickName);
    EXPECT_EQ(loaded.v2, saved.v2);
    EXPECT_EQ(loaded.v3, saved.v3);
    EXPECT_EQ(loaded.v4, saved.v4);
    // A quaternion and its negative are the same rotation, so the absolute value of the dot
    // product is compared with 1, with some tolerance for rounding.
    EXPECT_NEAR(std::abs(glm::dot(loaded.rotation, saved.rotation)), 1.0f, 1e-5f);
    EXPECT_EQ(loaded.bullets, saved.bullets);
    EXPECT_EQ(loaded.speeds, saved.speeds);
    EXPECT_EQ(loaded.names, saved.names);
    EXPECT_EQ(loaded.slot, saved.slot);
    EXPECT_EQ(loaded.slots, saved.slots);
    // A handle is stored as a path and looked up again at load, so the objects have to be alive
    // still.
    EXPECT_EQ(loaded.target.Get(), canvas);
    EXPECT_EQ(loaded.marker.Get(), marker);
}

TEST(SaveStore, NonFiniteNumbersSurviveASave) {
    test::TempFolder dir("fl_store");
    SaveStore store(dir.File("save.db"));
    Everything saved, loaded;
    // JSON has neither infinity nor NaN, so a trip through plain JSON numbers would lose both
    // values.
    saved.zoom = std::numeric_limits<float>::infinity();
    saved.precise = std::nan("");
    ASSERT_TRUE(store.Save("data", saved));
    ASSERT_EQ(Outcome(store.Load("data", loaded)), "loaded");
    EXPECT_EQ(loaded.zoom, saved.zoom);
    // NaN is not equal to itself, so EXPECT_EQ would fail even after a correct load.
    EXPECT_TRUE(std::isnan(loaded.precise));
}

TEST(SaveStore, WritesTheNamedFieldsInTheGivenOrderAndReplacesThePreviousRecord) {
    test::TempFolder dir("fl_store");
    SaveStore store(dir.File("save.db"));
    Everything a;
    a.stage = 4;
    a.nickName = "first";
    ASSERT_TRUE(store.Save("data", a));
    a.stage = 5;
    // The names stand in another order than in the field table, and the record has to follow this
    // list. The other fields, written by the first save, have to disappear.
    ASSERT_TRUE(store.Save("data", a, {"nickName", "stage", "bullets"}));

    Value record = store.LoadValue("data");
    ASSERT_TRUE(record.IsObject());
    std::vector<std::string> names;
    for (const auto& [name, v] : record.AsObject()) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"nickName", "stage", "bullets"}));
    EXPECT_EQ(*record.Find("stage"), Value(5));

    // A list kept in a variable selects just the same.
    const engine::FieldNames kept = {"stage", "nickName"};
    std::string padding(64, 'p');  // reuses the stack where the list was written
    ASSERT_TRUE(store.Save("data", a, kept));
    names.clear();
    record = store.LoadValue("data");
    for (const auto& [name, v] : record.AsObject()) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"stage", "nickName"}));
    // Puts the three-field record back and keeps a copy, with which the refused save below is
    // compared in builds that define NDEBUG.
    ASSERT_TRUE(store.Save("data", a, {"nickName", "stage", "bullets"}));
    record = store.LoadValue("data");

    // A name outside the table is a programmer's mistake; released builds write nothing.
#ifdef NDEBUG
    test::LogCapture log;
    EXPECT_FALSE(store.Save("data", a, {"stage", "nope"}));
    EXPECT_EQ(store.LoadValue("data"), record);
#endif
}

TEST(SaveStore, ReadsOnlyTheSelectedFieldsAndKeepsTheRest) {
    test::TempFolder dir("fl_store");
    SaveStore store(dir.File("save.db"));
    Everything saved;
    saved.stage = 9;
    saved.zoom = 3;
    saved.nickName = "kept out";
    ASSERT_TRUE(store.Save("data", saved));

    Everything loaded;
    // Neither the default nor the stored text, so both a reset and an unwanted load would show.
    loaded.nickName = "mine";
    ASSERT_EQ(Outcome(store.Load("data", loaded, {"stage", "zoom"})), "loaded");
    EXPECT_EQ(loaded.stage, 9);
    EXPECT_EQ(loaded.zoom, 3);
    EXPECT_EQ(loaded.nickName, "mine");
}

TEST(SaveStore, AFieldTheRecordLacksKeepsTheObjectsValue) {
    test::TempFolder dir("fl_store");
    SaveStore store(dir.File("save.db"));
    // A record with a single field, as an object meets it when its type has gained fields since
    // the save.
    ASSERT_TRUE(store.SaveValue("data", Value::Object{{"stage", 12}}));

    Everything loaded;
    // None of these is the default, so a load that reset missing fields to their defaults would be
    // caught.
    loaded.zoom = 4.5f;
    loaded.bullets = {3, 2, 1, 0, 9};
    loaded.nickName = "before";
    test::LogCapture log;
    ASSERT_EQ(Outcome(store.Load("data", loaded)), "loaded");
    EXPECT_EQ(loaded.stage, 12);
    EXPECT_EQ(loaded.zoom, 4.5f);
    EXPECT_EQ(loaded.bullets, (std::array<int, 5>{3, 2, 1, 0, 9}));
    EXPECT_EQ(loaded.nickName, "before");
    // A missing field is an ordinary case and leaves no log line, unlike a field of the wrong
    // type.
    EXPECT_TRUE(log.lines.empty());
}

TEST(SaveStore, AWronglyTypedFieldIsSkippedWithALogLineAndTheOthersStillLoad) {
    struct Case {
        const char* field;
        Value stored;
    };
    // These values can be stored but do not suit the field: 2.5 and 1e300 for an int, 256 for a
    // uint8_t that ends at 255, 1 for a bool, three elements for an array of five. The last case
    // names no field at all and is skipped in the same way.
    const Case cases[] = {
        {"stage", "five"},
        {"stage", 2.5},
        {"stage", 1e300},
        {"small", 256},
        {"mood", -1e20},
        {"flag", 1},
        {"zoom", true},
        {"nickName", 7},
        {"bullets", Value::Array{1, 2, 3}},
        {"bullets", Value::Array{1, 2, "x", 4, 5}},  // half read before the bad element
        {"slot", Value::Object{{"count", 5}, {"label", false}}},
        {"slots", Value::Array{Value::Object{{"count", "no"}}}},
        {"v3", Value::Array{1, 2}},
        {"target", 3},
        {"target", "/No/Such/Object"},
        {"notAField", 3},
    };
    test::TempFolder dir("fl_store");
    engine::Engine engine;
    SaveStore store(dir.File("save.db"));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + Value::KindName(c.stored.GetKind()));
        // precise is sound and comes after the bad field, so its value shows that the load went
        // on. hp is not a field of Everything.
        ASSERT_TRUE(store.SaveValue("data", Value::Object{{c.field, c.stored}, {"hp", 0}, {"precise", 0.5}}));
        Everything defaults, loaded;
        loaded.precise = 0;
        test::LogCapture log;
        ASSERT_EQ(Outcome(store.Load("data", loaded)), "loaded");
        EXPECT_EQ(loaded.precise, 0.5);
        EXPECT_EQ(log.Count({"store", c.field, "skipped"}), 1);
        // The skipped field is exactly what it was.
        Value expected = engine::FieldsOf<Everything>().Write(&defaults);
        expected.Set("precise", 0.5);
        // Comparing both objects as written-out values covers all fields at once. For bullets it
        // shows that 1 and 2, read before the bad "x", were not left in the array.
        EXPECT_EQ(engine::FieldsOf<Everything>().Write(&loaded), expected);
    }
}

// A row the store never writes (text that is no JSON, or JSON of the wrong shape, under an array or
// object kind; a number kind holding text; a kind it does not know) means the file is damaged: the
// load sets it aside and the game starts from first-run values rather than from part of a record.
TEST(SaveStore, ARecordHoldingARowTheStoreNeverWritesIsSetAsideAtLoad) {
    struct Case {
        const char* field;
        const char* kind;
        const char* value;
    };
    // The first three break an array or object, the next two a number and a kind. "[1e400]" is
    // well-formed JSON, but its number is too large for a double.
    const Case cases[] = {
        {"bullets", "array", "["},
        {"slot", "object", "{"},
        {"slots", "array", "{\"count\": 1}"},
        {"stage", "number", "many"},
        {"stage", "level", "3"},
        {"speeds", "array", "[1e400]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.value);
        test::TempFolder dir("fl_store");
        const std::string path = dir.File("save.db");
        Everything saved;
        saved.stage = 5;
        saved.nickName = "kept";
        // The temporary store is destroyed at the end of this statement, so the connection opened
        // next has the file to itself.
        ASSERT_TRUE(SaveStore(path).Save("data", saved));
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "UPDATE fields SET kind = ?1, value = ?2 WHERE key = 'data' AND name = ?3", -1, &st, nullptr), SQLITE_OK);
        // SQLITE_STATIC tells SQLite not to copy the text, which holds here because the case table
        // outlives the statement.
        sqlite3_bind_text(st, 1, c.kind, -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 2, c.value, -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 3, c.field, -1, SQLITE_STATIC);
        EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
        sqlite3_finalize(st);
        // An UPDATE that matches no row also ends with SQLITE_DONE, so the count is what proves
        // that the field's row was there to be changed.
        EXPECT_EQ(sqlite3_changes(db), 1);
        sqlite3_close(db);
        // Read after the connection has closed, so the change is in the file itself. The file set
        // aside has to match these bytes.
        const std::string original = test::TempFolder::ReadAll(path);

        test::LogCapture log;
        SaveStore store(path);
        const Everything defaults;
        Everything loaded;
        EXPECT_EQ(Outcome(store.Load("data", loaded)), "absent") << "the damaged file is set aside: the store is empty";
        EXPECT_EQ(engine::FieldsOf<Everything>().Write(&loaded), engine::FieldsOf<Everything>().Write(&defaults))
            << "the object keeps its first-run values";
        EXPECT_EQ(log.Count({"store", c.field, "moved it aside", "first-run values"}), 1);

        // Journal files with the same prefix are left out, so one store set aside counts as one
        // file.
        std::vector<std::filesystem::path> aside;
        for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
            if (std::string n = e.path().filename().string();
                n.starts_with("save.db.unreadable-") && !n.ends_with("-wal") && !n.ends_with("-shm"))
                aside.push_back(e.path());
        ASSERT_EQ(aside.size(), 1u);
        // Compared inside EXPECT_TRUE so that a failure prints the message and not two whole
        // binary files.
        EXPECT_TRUE(test::TempFolder::ReadAll(aside[0].string()) == original) << "the file set aside differs from the one found";

        EXPECT_FALSE(store.HasKey("data"));
        saved.stage = 6;
        EXPECT_TRUE(store.Save("data", saved));
        // A second store on the same path has to find the record in the file, without help from
        // the one that wrote it.
        EXPECT_EQ(Outcome(SaveStore(path).Load("data", loaded)), "loaded");
        EXPECT_EQ(loaded.stage, 6);
    }
}

TEST(SaveStore, AnUnreadableFileIsMovedAsideAndTheStoreStartsEmpty) {
    // The store closes when the lambda returns, so the caller edits a file that no connection is
    // using.
    auto validStore = [](const std::string& path) {
        SaveStore s(path);
        Everything e;
        e.nickName = std::string(20000, 'n');  // spills onto overflow pages
        ASSERT_TRUE(s.Save("data", e));
    };
    // A sound SQLite file whose table has the right name but only the column x. SQLite finds no
    // fault with it, so the store has to notice by looking at the columns.
    auto otherShape = [](const std::string& path) {
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_exec(db, "CREATE TABLE fields(x)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    };
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
    };
    const Case cases[] = {
        {"not a database", [](const std::string& p) { test::TempFolder::WriteAll(p, "this is no database file\n"); }},
        {"damaged header",
         [&](const std::string& p) {
             validStore(p);
             std::string bytes = test::TempFolder::ReadAll(p);
             // The first 16 bytes are the text by which SQLite recognises its own files.
             bytes.replace(0, 16, std::string(16, 'X'));
             test::TempFolder::WriteAll(p, bytes);
         }},
        {"damaged pages",
         [&](const std::string& p) {
             validStore(p);
             std::string bytes = test::TempFolder::ReadAll(p);
             ASSERT_GT(bytes.size(), 8192u);
             // The first 4096 bytes stay as they were, so the header still reads well and the
             // fault lies further in.
             bytes.replace(4096, bytes.size() - 4096, std::string(bytes.size() - 4096, '\xA5'));
             test::TempFolder::WriteAll(p, bytes);
         }},
        {"tables of another shape", otherShape},
        // The header names a schema format SQLite does not know: every statement is refused.
        {"schema format 4 raised to 5",
         [&](const std::string& p) {
             validStore(p);
             // Byte 47 is the low byte of the four-byte schema format number that starts at offset
             // 44.
             SetHeaderByte(p, 47, 4, 5);
         }},
        // A write version SQLite does not know: the file reads but every write is refused.
        {"write version 2 raised to 3",
         [&](const std::string& p) {
             validStore(p);
             // Byte 18 is the write version, where 2 stands for write-ahead logging. The read
             // version in byte 19 stays valid, so reading still works.
             SetHeaderByte(p, 18, 2, 3);
         }},
        {"rows out of key order, a save would read back mixed",
         [](const std::string& p) {
             {
                 // The block closes the store before the swap, so that both records are in the
                 // file whose bytes are edited.
                 SaveStore s(p);
                 WriteTwoRecords(s);
             }
             SwapFieldRows(p, kMixedReadBack.first, kMixedReadBack.second);
         }},
        {"rows out of key order, every save would be refused",
         [](const std::string& p) {
             {
                 SaveStore s(p);
                 WriteTwoRecords(s);
             }
             SwapFieldRows(p, kSaveRefused.first, kSaveRefused.second);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder dir("fl_store");
        const std::string path = dir.File("save.db");
        c.make(path);
        const std::string original = test::TempFolder::ReadAll(path);

        test::LogCapture log;
        SaveStore store(path);
        // Lookup asks for the record without filling an object. As the store's first use it opens
        // the file, so the damage has to be noticed here and not at some later save.
        EXPECT_EQ(Outcome(store.Lookup("data")), "absent") << "set aside, the store starts empty";
        EXPECT_EQ(log.Count({"store", "moved it aside", "first-run values"}), 1);

        std::vector<std::filesystem::path> aside;
        for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
            if (std::string n = e.path().filename().string();
                n.starts_with("save.db.unreadable-") && !n.ends_with("-wal") && !n.ends_with("-shm"))
                aside.push_back(e.path());
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(test::TempFolder::ReadAll(aside[0].string()) == original) << "the file set aside differs from the one found";

        Everything e;
        e.stage = 3;
        EXPECT_TRUE(store.Save("data", e));
        Everything back;
        EXPECT_EQ(Outcome(SaveStore(path).Load("data", back)), "loaded");
        EXPECT_EQ(back.stage, 3);
    }
}

// The files a store at `folder`/save.db has set aside.
std::vector<std::string> SetAside(const std::string& folder) {
    // Holds main database files only: a -wal or -shm file moved along with one would otherwise
    // count as another store.
    std::vector<std::string> aside;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (std::string n = e.path().filename().string();
            n.starts_with("save.db.unreadable-") && !n.ends_with("-wal") && !n.ends_with("-shm"))
            aside.push_back(e.path().string());
    return aside;
}

// Each bit of the file's 100-byte header flipped in turn: the store reads the record as it was
// saved, or sets the file aside as found and starts empty; either way the next save holds. A header
// that SQLite reads but will not write through is as damaged as one it cannot read.
TEST(SaveStore, AnyFlippedBitOfTheHeaderKeepsTheRecordOrSetsTheFileAsideAndSavingGoesOn) {
    test::TempFolder dir("fl_store");
    Everything saved;
    saved.stage = 7;
    saved.nickName = "kept";
    saved.speeds = {1.5f, 2.5f};
    const std::string sound = dir.File("sound.db");
    // The sound file is made once, and each case below writes a copy of its bytes with one bit
    // changed.
    ASSERT_TRUE(SaveStore(sound).Save("data", saved));
    const std::string original = test::TempFolder::ReadAll(sound);
    ASSERT_GT(original.size(), 100u);
    const Value expected = engine::FieldsOf<Everything>().Write(&saved);
    Everything next = saved;
    // The save after each flip writes 8 where the first record holds 7, so the last check cannot
    // be met by the old record.
    next.stage = 8;

    int keptRecord = 0, setAside = 0;
    for (size_t at = 0; at < 100; ++at) {
        for (int bit = 0; bit < 8; ++bit) {
            SCOPED_TRACE("header byte " + std::to_string(at) + ", bit " + std::to_string(bit));
            // 100 bytes of 8 bits make 800 cases, each in a folder of its own, so that a file set
            // aside in one is not counted in another.
            const std::string folder = dir.File(std::to_string(at) + "." + std::to_string(bit));
            std::filesystem::create_directory(folder);
            const std::string path = folder + "/save.db";
            std::string bytes = original;
            // Flips a single bit: with byte 0x10 and bit 0, 0x10 ^ 0x01 gives 0x11.
            bytes[at] = char(uint8_t(bytes[at]) ^ (1u << bit));
            test::TempFolder::WriteAll(path, bytes);

            test::LogCapture log;
            SaveStore store(path);
            Everything loaded;
            const std::string found = Outcome(store.Load("data", loaded));
            const std::vector<std::string> aside = SetAside(folder);
            if (found == "loaded") {
                ++keptRecord;
                // A record that can still be read has to be complete, and its file has to stay in
                // place.
                EXPECT_EQ(engine::FieldsOf<Everything>().Write(&loaded), expected);
                EXPECT_TRUE(aside.empty());
            } else {
                ++setAside;
                // "unreadable" is not accepted here: it is the answer for a lock or a similar
                // obstacle, which leaves the file where it is.
                EXPECT_EQ(found, "absent");
                EXPECT_EQ(log.Count({"store", "moved it aside", "first-run values"}), 1);
                EXPECT_EQ(aside.size(), 1u);
                // The check above lets the test go on after a failure so that the remaining bits
                // are tried, and this condition keeps aside[0] from being read from an empty list.
                if (aside.size() == 1) {
                    EXPECT_TRUE(test::TempFolder::ReadAll(aside[0]) == bytes) << "the file set aside differs from the one found";
                }
            }
            // Both outcomes go through the same store object, which has to be able to write
            // straight after its first load.
            EXPECT_TRUE(store.Save("data", next));
            Everything back;
            EXPECT_EQ(Outcome(SaveStore(path).Load("data", back)), "loaded");
            EXPECT_EQ(back.stage, 8);
        }
    }
    // Both outcomes occur: the magic string's bits set the file aside, the change counter's do not.
    EXPECT_GT(keptRecord, 0);
    EXPECT_GT(setAside, 0);
}

// The file breaks under a store that is already open (a disk fault, another program): the next
// write or removal that meets the damage sets the file aside, and the one after it starts a sound file.
// A save checks what it wrote by reading it back, so damage that SQLite itself does not notice counts.
TEST(SaveStore, AFileThatBreaksWhileTheStoreIsOpenIsSetAsideAtTheNextWrite) {
    const auto bigRecord = [](SaveStore& s) {
        Everything e;
        e.nickName = std::string(20000, 'n');  // spills onto overflow pages
        ASSERT_TRUE(s.Save("data", e));
    };
    const auto overwritePages = [](const std::string& path) {
        std::string bytes = test::TempFolder::ReadAll(path);
        ASSERT_GT(bytes.size(), 8192u);
        bytes.replace(4096, bytes.size() - 4096, std::string(bytes.size() - 4096, '\xA5'));
        test::TempFolder::WriteAll(path, bytes);
    };
    const auto swapRows = [](std::pair<int, int> rows) {
        // rows is captured by value, because the parameter is gone by the time the returned
        // function runs.
        return [rows](const std::string& path) { SwapFieldRows(path, rows.first, rows.second); };
    };
    const auto save = [](SaveStore& s) { return s.Save("data", Everything{}); };
    // Writes 2 where the record held 1, so a row left over from the old record can be told from a
    // new one.
    const auto saveFour = [](SaveStore& s) { return s.SaveValue("data", Four(2)); };
    const auto remove = [](SaveStore& s) { return s.Remove("data"); };
    // The three steps run in this order on a store that stays open throughout, whereas the tests
    // above damage the file before the store opens it.
    struct Case {
        const char* name;
        std::function<void(SaveStore&)> fill;
        std::function<void(const std::string&)> damage;
        std::function<engine::Status(SaveStore&)> write;
    };
    const Case cases[] = {
        {"pages overwritten, then a save", bigRecord, overwritePages, save},
        {"pages overwritten, then a removal", bigRecord, overwritePages, remove},
        {"rows out of key order, then a save that would read back mixed", WriteTwoRecords, swapRows(kMixedReadBack), saveFour},
        {"rows out of key order, then a save that would be refused", WriteTwoRecords, swapRows(kSaveRefused), saveFour},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder dir("fl_store");
        const std::string path = dir.File("save.db");
        SaveStore store(path);
        c.fill(store);

        // Another connection writes and folds the journal into the file, so the store's cached pages
        // go stale and its next transaction reads the file itself; then the file is damaged.
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
        // The row has nothing to do with "data"; a committed change is what makes the pages cached
        // by the store out of date.
        ASSERT_EQ(sqlite3_exec(other, "INSERT INTO records(key, saved_at) VALUES('x', 'now')", nullptr, nullptr, nullptr), SQLITE_OK);
        // TRUNCATE copies the journal into the main file and cuts it to nothing. No newer copy of
        // a page is left there to hide the damage done next.
        ASSERT_EQ(sqlite3_exec(other, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(other);
        c.damage(path);

        {
            test::LogCapture log;
            // The failure reaches the caller even though the store has already dealt with the
            // file.
            EXPECT_FALSE(c.write(store));
            EXPECT_EQ(log.Count({"store", "moved the unreadable store aside"}), 1);
        }
        int aside = 0;
        for (const auto& f : std::filesystem::directory_iterator(dir.Path()))
            if (std::string n = f.path().filename().string(); n.starts_with("save.db.unreadable-") && !n.ends_with("-wal") && !n.ends_with("-shm"))
                ++aside;
        EXPECT_EQ(aside, 1);

        Everything e;
        e.stage = 8;
        // Goes through the same store object, which has to start a new file without being reopened
        // by the caller.
        EXPECT_TRUE(store.Save("data", e));
        Everything back;
        EXPECT_EQ(Outcome(SaveStore(path).Load("data", back)), "loaded");
        EXPECT_EQ(back.stage, 8);
    }
}

TEST(SaveStore, AWriteThatCannotTakeTheLockFailsAndKeepsThePreviousRecord) {
    test::TempFolder dir("fl_store");
    const std::string path = dir.File("save.db");
    SaveStore store(path);
    Everything e;
    e.stage = 1;
    e.nickName = "old";
    ASSERT_TRUE(store.Save("data", e));

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, before anything is written, and holds it until
    // the ROLLBACK.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // Milliseconds: the save should give up soon instead of waiting out the store's usual timeout.
    store.SetBusyTimeout(10);
    e.stage = 2;
    e.nickName = "new";
    {
        test::LogCapture log;
        const engine::Status saved = store.Save("data", e);
        EXPECT_FALSE(saved);
        // An extended SQLite result code keeps its primary code in the low byte, so the mask lets
        // SQLITE_BUSY match in its extended forms as well.
        EXPECT_EQ(saved.Detail() & 0xff, SQLITE_BUSY);
        EXPECT_EQ(saved.Message(), "starting a save failed: database is locked") << "the logged line";
        EXPECT_GE(log.Count({"store", "failed"}), 1);
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    Everything back;
    ASSERT_EQ(Outcome(store.Load("data", back)), "loaded");
    // The save failed while it was starting, so neither of the two fields may show its new value.
    EXPECT_EQ(back.stage, 1);
    EXPECT_EQ(back.nickName, "old");
}

// Another program holding the file locked when the store first opens costs that one write, not the
// rest of the run.
TEST(SaveStore, AStoreThatCouldNotOpenTriesAgainAtTheNextWrite) {
    test::TempFolder dir("fl_store");
    const std::string path = dir.File("save.db");
    // Makes a complete file first, so that what the store meets below is a lock and not a missing
    // database.
    ASSERT_TRUE(SaveStore(path).Save("data", Everything{}));

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // Made while the lock is held, but the file is not touched until the save below.
    SaveStore store(path);
    Everything e;
    e.stage = 6;
    {
        test::LogCapture log;
        EXPECT_FALSE(store.Save("data", e));  // waits out the busy timeout, then gives up
        EXPECT_GE(log.Count({"store", "cannot open"}), 1);
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // The same object succeeds now, so a failed opening must not be remembered as final.
    EXPECT_TRUE(store.Save("data", e));
    Everything back;
    ASSERT_EQ(Outcome(store.Load("data", back)), "loaded");
    EXPECT_EQ(back.stage, 6);
}

TEST(SaveStore, TheGamesStoreLivesInTheDataFolder) {
    struct Case {
        const char* dataPath;
        const char* xdg;
        const char* home;
        std::string expected;
    };
    // The order of choice: a data path set through Application, then XDG_DATA_HOME, then
    // .local/share under HOME. A relative XDG_DATA_HOME is passed over, so in the last case HOME
    // decides.
    const Case cases[] = {
        {"/custom/place", "/xdg", "/home/p", "/custom/place/save.db"},
        {"", "/xdg", "/home/p", "/xdg/firingline/save.db"},
        {"", nullptr, "/home/p", "/home/p/.local/share/firingline/save.db"},
        {"", "relative/xdg", "/home/p", "/home/p/.local/share/firingline/save.db"},
    };
    engine::Engine engine;  // the data path set here is this run's
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // Copied into strings because a later setenv can make the pointers from getenv invalid.
    const std::string oldXdg = xdg ? xdg : "", oldHome = home ? home : "";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        engine::Application::SetDataPath(c.dataPath);
        // A null entry stands for a variable that is not set, which differs from one set to an
        // empty text.
        if (c.xdg) setenv("XDG_DATA_HOME", c.xdg, 1);
        else unsetenv("XDG_DATA_HOME");
        setenv("HOME", c.home, 1);
        SaveStore store;  // not opened until used
        EXPECT_EQ(store.FilePath(), c.expected);
    }
    // The environment belongs to the whole process, so it is put back for the tests that follow.
    // xdg is only checked for null here; the text comes from the copy.
    if (xdg) setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
    setenv("HOME", oldHome.c_str(), 1);

    test::TempFolder dir("fl_store");
    // Neither folder exists yet, so the save has to create both levels.
    engine::Application::SetDataPath(dir.File("nested/folder"));
    Everything e;
    // The engine's own store is used here for the first time, and has to follow the data path set
    // just above.
    EXPECT_TRUE(engine.GetSystem<SaveStore>().Save("data", e));
    EXPECT_TRUE(std::filesystem::exists(dir.File("nested/folder/save.db")));
}

}  // namespace

// A store the system will not open, or that another program holds locked, is not damaged: it says so
// apart from "no record", sets nothing aside, and reads the record once the obstacle is gone.
TEST(SaveStore, AStoreThatCannotBeOpenedIsUnreadableNotEmptyAndKeepsItsFile) {
    struct Case {
        const char* name;
        // block puts the obstacle in place and unblock takes it away again. The checks on the
        // failed read run between the two.
        std::function<void(const std::string& path)> block, unblock;
    };
    // Declared outside the cases because the lock taken in block has to last until unblock
    // releases it through the same connection.
    sqlite3* other = nullptr;
    const Case cases[] = {
        {"a folder where the file belongs",
         [](const std::string& path) {
             // The good file is kept under another name while a folder takes its place, so opening
             // fails although the record still exists.
             std::filesystem::rename(path, path + ".kept");
             std::filesystem::create_directory(path);
         },
         [](const std::string& path) {
             std::filesystem::remove(path);
             std::filesystem::rename(path + ".kept", path);
         }},
        {"locked by another program",
         [&](const std::string& path) {
             ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
             ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
         },
         [&](const std::string&) {
             sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
             sqlite3_close(other);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder dir("fl_store");
        const std::string path = dir.File("save.db");
        Everything saved;
        saved.stage = 9;
        ASSERT_TRUE(SaveStore(path).Save("data", saved));

        c.block(path);
        SaveStore store(path);
        Everything loaded;
        {
            test::LogCapture log;
            // In the locked case this waits out the busy timeout before it fails.
            const SaveStore::LoadResult read = store.Load("data", loaded);
            EXPECT_EQ(Outcome(read), "unreadable");
            // The reason in brackets differs between the two cases, so only the part before it is
            // compared.
            EXPECT_TRUE(read.Message().starts_with("cannot open " + path + " (")) << read.Message();
            EXPECT_EQ(log.Count({"store", "cannot open"}), 1);
            EXPECT_EQ(log.Count({"moved"}), 0);
        }
        EXPECT_EQ(loaded.stage, 0) << "the object is untouched";
        c.unblock(path);

        for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
            EXPECT_FALSE(e.path().filename().string().starts_with("save.db.unreadable-")) << e.path();
        // Asked of the same store object, so an earlier failure to open must not stick.
        EXPECT_EQ(Outcome(store.Lookup("data")), "loaded");
        EXPECT_EQ(Outcome(store.Load("data", loaded)), "loaded");
        EXPECT_EQ(loaded.stage, 9);
        // With the file open, a key that has no record gives absent, an answer the store could not
        // give while it was blocked.
        EXPECT_EQ(Outcome(store.Lookup("other")), "absent");
    }
}
