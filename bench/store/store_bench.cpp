// Cost of the save moments: one 17-field record written (one transaction, synced) and read back,
// and one analytics event appended; and of the checks a store's file gets when it is opened.

#include "bench/support/AllocationCounter.h"
#include "engine/services/Analytics.h"
#include "engine/store/EventLog.h"
#include "engine/store/SaveStore.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>

namespace {

using bench::allocations;

// The shape of the game's save record.
struct Record {
    // These defaults are also the record that the opening and checking benchmarks store, as they
    // save a plain Record{}.
    std::array<int, 5> bullets{6, 36, 120, 240, 18};
    float zoom = -8;
    int stage = 12, hp = 5, totalPlayTime = 1234, totalHeadshot = 40, playTimerecord = 3000, headshotRecord = 80;
    bool complete = false, promotionCode = false, touchUp = true, showEnemyTargetIcon = true, shaodwOn = true,
         firstGet = true;
    std::string id = "3fa2c", nickName = "player";
    bool completeTutorial = true;
    // Pairs each member with the key it goes by. The table knows only what is added here, so a new
    // member needs its own Add; the keys follow the members' spelling, "shaodwOn" included.
    static void Fields(engine::FieldTable<Record>& t) {
        t.Add("bullets", &Record::bullets).Add("zoom", &Record::zoom).Add("stage", &Record::stage).Add("hp", &Record::hp)
            .Add("totalPlayTime", &Record::totalPlayTime).Add("totalHeadshot", &Record::totalHeadshot)
            .Add("playTimerecord", &Record::playTimerecord).Add("headshotRecord", &Record::headshotRecord)
            .Add("complete", &Record::complete).Add("promotionCode", &Record::promotionCode)
            .Add("touchUp", &Record::touchUp).Add("showEnemyTargetIcon", &Record::showEnemyTargetIcon)
            .Add("shaodwOn", &Record::shaodwOn).Add("firstGet", &Record::firstGet).Add("id", &Record::id)
            .Add("nickName", &Record::nickName).Add("completeTutorial", &Record::completeTutorial);
    }
};

// The process id keeps two runs at the same time apart, but all benchmarks of one process get the
// same folder. Each therefore removes it when its loop is done, or the next would start on the
// files left behind.
std::string Folder() {
    auto dir = std::filesystem::temp_directory_path() / ("fl_bench_store_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir.string();
}

// One store stays open over the whole loop, so opening it is not part of the measured time.
void BM_SaveRecord(benchmark::State& state) {
    const std::string dir = Folder();
    engine::SaveStore store(dir + "/save.db");
    Record r;
    // Read after the store and the record are made, so that only allocations from the loop on are
    // counted.
    const long long before = allocations;
    for (auto _ : state) {
        // Changes one field each time, so no save writes the same record as the one before it.
        ++r.totalPlayTime;
        benchmark::DoNotOptimize(store.Save("data", r));
    }
    state.counters["allocs/save"] = double(allocations - before) / double(state.iterations());
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveRecord)->Unit(benchmark::kMicrosecond);

void BM_LoadRecord(benchmark::State& state) {
    const std::string dir = Folder();
    engine::SaveStore store(dir + "/save.db");
    Record r;
    // Saved once ahead of the loop so that there is a record to load; if that fails, the benchmark
    // ends with the store's message before anything is timed.
    if (const engine::Status saved = store.Save("data", r); !saved) return state.SkipWithError(saved.Message().c_str());
    for (auto _ : state) benchmark::DoNotOptimize(store.Load("data", r));
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadRecord)->Unit(benchmark::kMicrosecond);

// The log grows by one event per iteration, so later appends meet a longer file; removing the
// folder lets the next run begin with an empty one.
void BM_AppendEvent(benchmark::State& state) {
    const std::string dir = Folder();
    engine::EventLog log(dir + "/analytics.db");
    for (auto _ : state) benchmark::DoNotOptimize(log.Append("stage3_clear"));
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_AppendEvent)->Unit(benchmark::kMicrosecond);

// Opening the game's store at start: the file's full check, the schema, WAL mode.
void BM_OpenSaveFile(benchmark::State& state) {
    const std::string dir = Folder();
    const std::string path = dir + "/save.db";
    // The store here is a temporary, destroyed before the condition is tested, so no other store
    // object is alive on the file when the loop opens it.
    if (const engine::Status saved = engine::SaveStore(path).Save("data", Record{}); !saved)
        return state.SkipWithError(saved.Message().c_str());
    for (auto _ : state) {
        // Built and destroyed in each iteration, so the time covers both, along with the one key
        // lookup.
        engine::SaveStore store(path);
        benchmark::DoNotOptimize(store.HasKey("data"));
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_OpenSaveFile)->Unit(benchmark::kMicrosecond);

// SQLite's quick check beside its full one, on the save file (one record) and on an analytics log
// of 10,000 events, which also gets the full check when it opens.
void BM_CheckFile(benchmark::State& state) {
    // The first argument picks the check and the second the file.
    const bool full = state.range(0) != 0;
    const bool events = state.range(1) != 0;
    const std::string dir = Folder();
    const std::string path = dir + (events ? "/analytics.db" : "/save.db");
    if (events) {
        // The log lives only in this block, so it is destroyed before the file is opened again
        // below.
        engine::EventLog log(path);
        // The names repeat from stage0_clear to stage22_clear, so 10,000 events carry 23 different
        // names.
        for (int i = 0; i < 10000; ++i)
            if (const engine::Status added = log.Append("stage" + std::to_string(i % 23) + "_clear"); !added)
                return state.SkipWithError(added.Message().c_str());
    } else if (const engine::Status saved = engine::SaveStore(path).Save("data", Record{}); !saved) {
        return state.SkipWithError(saved.Message().c_str());
    }
    // A plain SQLite handle, opened once outside the loop, so that the check is timed without the
    // work the store classes do on opening.
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    // The argument 1 makes the full check stop at the first problem found.
    const char* sql = full ? "PRAGMA integrity_check(1)" : "PRAGMA quick_check";
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        // The statement is prepared anew each time, so its compilation is in the measured time.
        // One step is enough for a sound file, where the check gives a single row, "ok".
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        benchmark::DoNotOptimize(sqlite3_step(st));
        sqlite3_finalize(st);
    }
    state.SetLabel(std::string(full ? "integrity_check" : "quick_check") + (events ? ", 10000 events" : ", save file"));
    // Each statement was finalized in the loop; with one left open, sqlite3_close would refuse to
    // close the handle. It comes before the folder is removed, so the files are no longer in use.
    sqlite3_close(db);
    std::filesystem::remove_all(dir);
}
// The product gives four runs; 1 and 0, for example, is the full check on the save file.
BENCHMARK(BM_CheckFile)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);

}  // namespace
