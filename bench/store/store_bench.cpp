// Cost of the save moments: one 17-field record written (one transaction, synced) and read back,
// and one analytics event appended.

#include "bench/support/AllocationCounter.h"
#include "engine/services/Analytics.h"
#include "engine/store/EventLog.h"
#include "engine/store/SaveStore.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

namespace {

using bench::allocations;

// The shape of the game's save record.
struct Record {
    std::array<int, 5> bullets{6, 36, 120, 240, 18};
    float zoom = -8;
    int stage = 12, hp = 5, totalPlayTime = 1234, totalHeadshot = 40, playTimerecord = 3000, headshotRecord = 80;
    bool complete = false, promotionCode = false, touchUp = true, showEnemyTargetIcon = true, shaodwOn = true,
         firstGet = true;
    std::string id = "3fa2c", nickName = "player";
    bool completeTutorial = true;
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

std::string Folder() {
    auto dir = std::filesystem::temp_directory_path() / ("fl_bench_store_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir.string();
}

void BM_SaveRecord(benchmark::State& state) {
    const std::string dir = Folder();
    engine::SaveStore store(dir + "/save.db");
    Record r;
    const long long before = allocations;
    for (auto _ : state) {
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
    store.Save("data", r);
    for (auto _ : state) benchmark::DoNotOptimize(store.Load("data", r));
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadRecord)->Unit(benchmark::kMicrosecond);

void BM_AppendEvent(benchmark::State& state) {
    const std::string dir = Folder();
    engine::EventLog log(dir + "/analytics.db");
    for (auto _ : state) benchmark::DoNotOptimize(log.Append("stage3_clear"));
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_AppendEvent)->Unit(benchmark::kMicrosecond);

}  // namespace
