// How hard each stage is: for every stage of the game scene, ten headless runs with seeds 1 to 10,
// each from a fresh arrival at the stage with five hearts (a record saved at that stage with the
// tutorial behind it), by two players: the bot (back to cover on every warning, quick head shots)
// and a new player (blind to the warnings, a slow aim that keeps it about two seconds in the open
// per shot, and a short press on target: a longer one lets a running enemy slip from under the
// sight before the shot), shooting the nearest enemy until the group is down. Per stage: the
// hearts lost (mean, worst; a defeat, the player down whatever step was under way, counts as all
// five), the defeats, the runs cleared and the clear time, game seconds from the group's arrival
// to its last enemy's fall (median and slowest of the runs that cleared). A run that neither
// clears nor ends in a defeat (an enemy out of the shot's reach, say) counts the hearts it lost
// and is named under its row. One benchmark per stage and player, each
// printing a row of the table in content/README.md:
//
//   build/release/bench/game/bench_difficulty --benchmark_filter='stage:[0-3]/'

#include "app/runner/HeadlessRunner.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/scene/JsonFile.h"
#include "engine/scene/SceneManager.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/EnemyParent.h"
#include "game/player/Player.h"
#include "game/progression/SaveManager.h"
#include "game/ui/UIManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr int kRuns = 10, kHearts = 5;
const std::string kContent = std::string(FL_SOURCE_DIR) + "/content";
const std::string kGame = kContent + "/scenes/game.json";

const int kStages = [] {
    const Value document = ReadJsonFile(kGame).ValueOr(Value());
    const Value* parts = document.Find("parts");
    return parts && parts->IsArray() ? int(parts->AsArray().size()) : 0;
}();

/// A record at `stage` with five hearts whose tutorials are behind it, in a fresh data folder.
bool SaveArrival(const std::filesystem::path& data, int stage) {
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    Application::SetDataPath(data.string());
    Application::SetContentFolder(kContent);
    Engine engine;
    SceneManager& scenes = SceneManager::Get();
    scenes.SetBuildList({kGame});
    if (!scenes.LoadSceneNow(0)) return false;
    engine.Step(1.0f / 60);
    game::SaveManager* save = game::SaveManager::instance.Get();
    if (!save) return false;
    save->stage = stage;
    save->hp = kHearts;
    save->completeTutorial = true;
    save->showEnemyTargetIcon = true;
    save->touchUp = true;
    save->Save();
    return true;
}

/// Who plays: the bot (back to cover on every warning, head shots, a quick aim) or a new player
/// (no eye for the warnings, a slow aim, about two seconds in the open per shot, a short press).
enum Player { kBot = 0, kNewPlayer = 1 };

/// The player at the stage: start, shoot the nearest enemy until none is left; three minutes at most.
std::string Scenario(const std::string& group, int who) {
    const std::string cover = who == kBot ? R"({"at": 1.0, "do": "takeCoverOnWarning"},)" : "";
    const std::string shot = who == kBot ? "" : R"(, "speed": 4, "holdFor": 0.5)";
    return R"({"seconds": 180, "steps": [
  {"at": 0.5, "do": "press", "object": "/Intro/Start"},)" + cover + R"(
  {"at": 1.0, "do": "pressWhenShown", "object": "/HUD/EnemyTargetTuto"},
  {"at": 1.0, "do": "waitUntil", "object": ")" + group + R"(", "field": "activeSelf", "equals": true, "seconds": 60},
  {"at": 1.0, "do": "shootAt", "action": "/HUD/ActionImg", "object": "nearestEnemy", "shots": 300, "frames": 3600)" + shot + R"(},
  {"at": 1.0, "do": "quit"}]})";
}

/// Every enemy of the group is down (the last stage ends in the final clear, not the result screen).
bool AllDown(const GameObject& group) {
    int enemies = 0;
    for (int i = 0; i < group.ChildCount(); ++i)
        if (const auto* enemy = group.GetChild(i)->GetComponent<game::Enemy>()) {
            if (enemy->IsAlive()) return false;
            ++enemies;
        }
    return enemies > 0;
}

/// Counts the hearts the player loses once the stage's group is out, and when the result shows.
class Watch final : public app::FrameDriver {
public:
    explicit Watch(int stage) : stage_(stage) {}
    int lost = 0;
    bool fell = false;  // the player went down in the fight, whatever step was under way then
    double arrived = -1, cleared = -1;

    bool EndFrame(int64_t, std::string&) override {
        const game::Player* player = game::Player::instance.Get();
        const game::UIManager* hud = game::UIManager::instance.Get();
        const GameObject* group = player && player->enemyParent ? player->enemyParent->Group(stage_) : nullptr;
        if (!hud || !group) return true;
        const int hearts = hud->ActiveHearts();
        if (arrived < 0 && group->ActiveInHierarchy()) arrived = Time::RealTime(), hearts_ = hearts;
        if (arrived < 0 || cleared >= 0) return true;
        lost += std::max(0, hearts_ - hearts);
        hearts_ = hearts;
        if (!player->isAlive) return (fell = true), true;  // the last heart stays on screen
        if (player->ResultShowing() || AllDown(*group)) cleared = Time::RealTime();
        return true;
    }

private:
    int stage_;
    int hearts_ = 0;
};

void Difficulty(benchmark::State& state) {
    const int stage = int(state.range(0)), who = int(state.range(1));
    app::RegisterRunnerTypes();
    char name[32];
    std::snprintf(name, sizeof name, "/EnemyParent/Stage%02d", stage);
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "fl_bench_difficulty";
    const std::filesystem::path scenario = data.string() + "_scenario.json";
    std::ofstream(scenario, std::ios::trunc) << Scenario(name, who);
    for (auto _ : state) {
        std::vector<int> lost;
        std::vector<double> times;
        int defeats = 0;
        std::string why;  // the first run that neither cleared nor ended in a defeat
        for (int run = 0; run < kRuns; ++run) {
            if (!SaveArrival(data, stage)) return state.SkipWithError("the game scene did not load");
            app::RunOptions options;
            options.buildList = {kGame};
            options.scenarioFile = scenario.string();
            options.contentFolder = kContent;
            options.quiet = std::getenv("FL_DIFFICULTY_LOG") == nullptr;
            options.seed = uint64_t(run + 1);
            Watch watch(stage);
            const app::RunResult result = app::RunGame(options, watch);
            const bool down = watch.fell || (!result.ok && result.error.find("the player is down") != std::string::npos);
            lost.push_back(down ? kHearts : std::min(watch.lost, kHearts));
            defeats += down ? 1 : 0;
            if (!down && watch.cleared >= 0) times.push_back(watch.cleared - watch.arrived);
            if (!down && watch.cleared < 0 && why.empty()) why = result.ok ? "three minutes went by" : result.error;
        }
        double mean = 0;
        for (int l : lost) mean += l;
        mean /= double(lost.size());
        const int worst = *std::max_element(lost.begin(), lost.end());
        std::sort(times.begin(), times.end());
        const double median = times.empty() ? 0 : times[times.size() / 2];
        const double slowest = times.empty() ? 0 : times.back();
        state.counters["hearts_lost_mean"] = mean;
        state.counters["hearts_lost_worst"] = worst;
        state.counters["defeats"] = defeats;
        state.counters["cleared"] = double(times.size());
        state.counters["clear_s_median"] = median;
        std::printf("| %-10s | %5d | %4.1f | %5d | %7d | %7zu | %7.1f | %7.1f |\n", who == kBot ? "bot" : "new player", stage, mean, worst, defeats, times.size(), median, slowest);
        if (!why.empty()) std::printf("  stage %d, not cleared: %s\n", stage, why.c_str());
        std::fflush(stdout);
    }
    std::filesystem::remove_all(data);
    std::filesystem::remove(scenario);
}

void Stages(benchmark::internal::Benchmark* b) {
    std::printf("| player     | stage | lost | worst | defeats | cleared | clear s | slowest |\n|------------|------:|-----:|------:|--------:|--------:|--------:|--------:|\n");
    for (int who : {kBot, kNewPlayer})
        for (int s = 0; s < kStages; ++s) b->Args({s, who});
}

BENCHMARK(Difficulty)->ArgNames({"stage", "player"})->Apply(Stages)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
