// The game scene's opening stretch at 60 frames a second, no renderer, two cases:
//
// - The bot's headless run of stages 0 to 3 (content/scenarios/game_stages.json, from a record saved
//   with the tutorial skipped by content/scenarios/skip_tutorial.json), as `firingline --headless`
//   plays it: each frame's engine.Step (game logic, physics, tweens, animation, camera) is timed and
//   its heap allocations counted; the scenario's own steps run outside that window. The run's
//   multiple of real time is its game clock over the wall time of the whole run, scenario included.
// - Ten enemies firing at once, which no single group of stages 0 to 3 holds: play starts at stage 3
//   (5 enemies) with group 2 (4) and the first enemy of group 4 switched on beside it (the others of
//   that group kept out, so the count stays ten as the stages change), and the player leans out and stays
//   out for 30 s while they fire; its hearts are refilled between frames so that it stays in the fight.
// - Stage 6's gatling boss firing its bursts at a player who leans out and stays out for 30 s, after
//   a first burst has run (its hearts refilled the same way).
// - Stage 5's six runners running at the player along the navigation mesh and striking, 20 s.
//
// - The bot's run of the whole game from an empty save (content/scenarios/whole_game.json): its
//   multiple of real time and its slowest frame with the stage it fell in.
// - The busiest stage, the last (two bosses, runners, shooters, glass), against a player who leans
//   out and stays out for 30 s.
//
// - Each enemy group of the game scene switched on for the first time, one after the other, the
//   scene loaded at once (its objects make what they show when they first wake) or as a player
//   starts the game (the loading screen loads it in the background, preloading what it shows).
//
// Frames in which objects were made (the pool's copies, a character's first build) or the pool's
// children changed (a pickup icon handed to the HUD) are counted apart from the steady ones, and so,
// in the bot's run, are the frames of a stage change (a group switched on, the tally reset and the
// record saved): the pool exists to stop allocating once it holds enough.

#include "app/runner/HeadlessRunner.h"
#include "bench/support/AllocationCounter.h"
#include "bench/support/PlayAtStage.h"
#include "bench/support/FrameFigures.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/EventSystem.h"
#include "game/combat/ObjectPooler.h"
#include "game/enemies/Boss.h"
#include "game/enemies/CommonEnemy.h"
#include "game/enemies/EnemyParent.h"
#include "game/enemies/MeleeEnemy.h"
#include "game/player/Player.h"
#include "game/progression/GameManager.h"
#include "game/progression/Intro.h"
#include "game/progression/SaveManager.h"
#include "game/ui/UIManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using namespace engine;

namespace {

using Clock = std::chrono::steady_clock;
using bench::FrameFigures;

constexpr float kFrameTime = 1.0f / 60;
constexpr int kWarmUpFrames = 60;
const std::string kContent = std::string(FL_SOURCE_DIR) + "/content";

/// What changes when objects are made or the pool hands one out for good: the object counts of the
/// scene and of the objects kept across loads (the ad card is built there when first shown), and the
/// pool's children.
struct Made {
    size_t objects = 0;
    int poolChildren = -1;
    static Made Now() {
        const game::ObjectPooler* pool = game::ObjectPooler::instance.Get();
        Engine& engine = Engine::Get();
        return {engine.ActiveScene().ObjectCount() + engine.PersistentScene().ObjectCount(),
                pool ? pool->gameObject().ChildCount() : -1};
    }
    bool operator==(const Made&) const = default;
};

/// The stage, the groups switched on and whether the tally stands at 0: a change marks a stage change.
struct StageMark {
    int stage = -1;
    uint32_t groups = 0;
    bool tallyZero = false;
    static StageMark Now() {
        StageMark m;
        if (const game::SaveManager* save = game::SaveManager::instance.Get()) m.stage = save->stage;
        if (const game::GameManager* tally = game::GameManager::instance.Get()) m.tallyZero = tally->killCount == 0;
        const game::Player* player = game::Player::instance.Get();
        if (const game::EnemyParent* groups = player ? player->enemyParent.Get() : nullptr)
            for (size_t g = 0; g < groups->enemies.size() && g < 32; ++g)
                if (groups->enemies[g] && groups->enemies[g]->ActiveSelf()) m.groups |= 1u << g;
        return m;
    }
    bool operator==(const StageMark&) const = default;
};

/// Enemies of every active group that are alive and shown, and how many of them are attacking.
void CountEnemies(int& alive, int& attacking) {
    alive = attacking = 0;
    const game::Player* player = game::Player::instance.Get();
    const game::EnemyParent* groups = player ? player->enemyParent.Get() : nullptr;
    if (!groups) return;
    for (const auto& group : groups->enemies) {
        if (!group || !group->ActiveInHierarchy()) continue;
        for (Transform* child : group->transform.Children()) {
            const auto* enemy = child->gameObject().GetComponent<game::CommonEnemy>();
            if (!enemy || !enemy->isAlive || !child->gameObject().ActiveInHierarchy()) continue;
            ++alive;
            attacking += enemy->startAttack ? 1 : 0;
        }
    }
}

/// Times each engine step of a runner's run.
class TimedFrames final : public app::FrameDriver {
public:
    FrameFigures figures;
    int mostAlive = 0, mostAttacking = 0;
    /// The slowest frame that advanced the stage (the record is saved), that switched a group on
    /// (its first activation), and of all the others.
    double worstAdvanceUs = 0, worstActivationUs = 0, worstOtherUs = 0;
    /// The slowest frame of all, the stage it was in and its number.
    double worstUs = 0;
    int worstStage = -1;
    int64_t worstFrame = 0;

    void Stepping() override {
        made_ = Made::Now();
        stage_ = StageMark::Now();
        before_ = bench::allocations.load(std::memory_order_relaxed);
        start_ = Clock::now();
    }
    bool EndFrame(int64_t frame, std::string&) override {
        const auto end = Clock::now();
        const long long made = bench::allocations.load(std::memory_order_relaxed) - before_;
        if (frame <= kWarmUpFrames) return true;
        const double us = std::chrono::duration<double, std::micro>(end - start_).count();
        const StageMark now = StageMark::Now();
        figures.Add(us, made, !(Made::Now() == made_), !(now == stage_));
        double& worst = now.stage != stage_.stage              ? worstAdvanceUs
                        : (now.groups & ~stage_.groups) != 0u ? worstActivationUs
                                                              : worstOtherUs;
        worst = std::max(worst, us);
        if (us > worstUs) worstUs = us, worstStage = now.stage, worstFrame = frame;
        int alive, attacking;
        CountEnemies(alive, attacking);
        mostAlive = std::max(mostAlive, alive);
        mostAttacking = std::max(mostAttacking, attacking);
        return true;
    }

private:
    Made made_;
    StageMark stage_;
    long long before_ = 0;
    Clock::time_point start_;
};

std::string FreshDataFolder(const char* name) {
    const std::filesystem::path data = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    Application::SetDataPath(data.string());
    return data.string();
}

app::RunOptions GameRun(const std::string& scenario) {
    app::RunOptions options;
    options.buildList = {kContent + "/scenes/game.json"};
    options.scenarioFile = kContent + "/scenarios/" + scenario + ".json";
    options.contentFolder = kContent;
    options.quiet = true;
    return options;
}

void BotClearsStagesZeroToThree(benchmark::State& state) {
    app::RegisterRunnerTypes();
    for (auto _ : state) {
        FreshDataFolder("fl_bench_game_stages");
        if (const app::RunResult tutorial = app::RunHeadless(GameRun("skip_tutorial")); !tutorial.ok)
            return state.SkipWithError(("the tutorial run failed: " + tutorial.error).c_str());
        TimedFrames timed;
        const auto start = Clock::now();
        const app::RunResult run = app::RunGame(GameRun("game_stages"), timed);
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        if (!run.ok) return state.SkipWithError(("the stages run failed: " + run.error).c_str());
        timed.figures.Report(state, "bot, stages 0 to 3");
        state.counters["worst_advance_us"] = timed.worstAdvanceUs;
        state.counters["worst_activation_us"] = timed.worstActivationUs;
        state.counters["worst_other_us"] = timed.worstOtherUs;
        std::printf("bot, stages 0 to 3: slowest stage-advance frame %.1f us, group activation %.1f us, other %.1f us\n",
                    timed.worstAdvanceUs, timed.worstActivationUs, timed.worstOtherUs);
        const double multiple = run.realTime / wall;
        state.counters["x_real_time"] = multiple;
        state.counters["most_enemies_attacking"] = timed.mostAttacking;
        std::printf("bot, stages 0 to 3: %.1f s of game clock in %.3f s of wall time (%.0f x real time, scenario "
                    "included); at most %d enemies alive and %d attacking at once\n",
                    run.realTime, wall, multiple, timed.mostAlive, timed.mostAttacking);
    }
}
BENCHMARK(BotClearsStagesZeroToThree)->Iterations(1)->Unit(benchmark::kMillisecond);

/// The bot's run of the whole game from an empty save (content/scenarios/whole_game.json) where a
/// player starts: the loading screen, the title, the tutorial, every stage of both cities, the final
/// clear with a nickname and the ranking from the game's own server. Argument: the seed.
void BotPlaysTheWholeGame(benchmark::State& state) {
    app::RegisterRunnerTypes();
    for (auto _ : state) {
        FreshDataFolder("fl_bench_whole_game");
        TimedFrames timed;
        app::RunOptions options = GameRun("whole_game");
        options.buildList = {kContent + "/scenes/loading.json", kContent + "/scenes/game.json"};
        options.seed = uint64_t(state.range(0));
        const auto start = Clock::now();
        const app::RunResult run = app::RunGame(options, timed);
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        if (!run.ok) return state.SkipWithError(("the whole game run failed: " + run.error).c_str());
        timed.figures.Report(state, "bot, whole game");
        const double multiple = run.realTime / wall;
        state.counters["x_real_time"] = multiple;
        state.counters["worst_frame_stage"] = timed.worstStage;
        std::printf("bot, whole game, seed %lld: %.1f s of game clock in %.3f s of wall time (%.0f x real time, "
                    "scenario included); slowest frame %.1f us (frame %lld, stage %d); stage advance %.1f us, group "
                    "activation %.1f us, other %.1f us\n",
                    static_cast<long long>(state.range(0)), run.realTime, wall, multiple, timed.worstUs,
                    static_cast<long long>(timed.worstFrame), timed.worstStage, timed.worstAdvanceUs,
                    timed.worstActivationUs, timed.worstOtherUs);
    }
}
BENCHMARK(BotPlaysTheWholeGame)->ArgName("seed")->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

/// The same run recorded with --record: what the session recorder adds to each frame's step (its
/// input listener) and its allocations, the recording's file written once a second between frames.
void BotClearsStagesZeroToThreeRecorded(benchmark::State& state) {
    app::RegisterRunnerTypes();
    for (auto _ : state) {
        const std::string data = FreshDataFolder("fl_bench_game_stages_recorded");
        if (const app::RunResult tutorial = app::RunHeadless(GameRun("skip_tutorial")); !tutorial.ok)
            return state.SkipWithError(("the tutorial run failed: " + tutorial.error).c_str());
        TimedFrames timed;
        app::RunOptions options = GameRun("game_stages");
        options.recordFile = data + "/session.json";
        const auto start = Clock::now();
        const app::RunResult run = app::RunGame(options, timed);
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        if (!run.ok) return state.SkipWithError(("the stages run failed: " + run.error).c_str());
        timed.figures.Report(state, "bot, stages 0 to 3, recorded");
        std::printf("bot, stages 0 to 3, recorded: %.3f s of wall time, %lld bytes of recording\n", wall,
                    static_cast<long long>(std::filesystem::file_size(options.recordFile)));
    }
}
BENCHMARK(BotClearsStagesZeroToThreeRecorded)->Iterations(1)->Unit(benchmark::kMillisecond);

void Steps(Engine& engine, int frames) {
    for (int i = 0; i < frames; ++i) engine.Step(kFrameTime);
}

/// One engine step, timed and its heap allocations counted into `figures` (as a frame that made
/// objects when the scene's object count moved).
void MeasuredStep(Engine& engine, FrameFigures& figures) {
    const Made was = Made::Now();
    const long long before = bench::allocations.load(std::memory_order_relaxed);
    const auto start = Clock::now();
    engine.Step(kFrameTime);
    const auto end = Clock::now();
    const long long made = bench::allocations.load(std::memory_order_relaxed) - before;
    figures.Add(std::chrono::duration<double, std::micro>(end - start).count(), made, !(Made::Now() == was));
}

/// Between measured frames: a fallen player retried (counted in `defeats`, when given) and its
/// hearts refilled every `refillEvery` frames, so it stays in the fight.
void KeepInTheFight(game::Player& player, int frame, int refillEvery, int* defeats = nullptr) {
    if (!player.isAlive) {
        if (defeats) ++*defeats;
        player.ReTry();
    }
    if (frame % refillEvery == 0) player.GetFullHP();
}

void TenEnemiesFireAtAnExposedPlayerThirtySeconds(benchmark::State& state) {
    constexpr int kStage = 3, kFireFrames = 30 * 60, kRefillEvery = 20;
    for (auto _ : state) {
        FreshDataFolder("fl_bench_ten_enemies");
        Application::SetContentFolder(kContent);
        Engine engine;
        // A record at stage 3 whose tutorials are behind it: no tutorial, no pause at the first warning.
        if (const std::string why = bench::StartPlayAtStage(kContent, kStage, [&] { Steps(engine, 1); }); !why.empty())
            return state.SkipWithError(why.c_str());
        game::SaveManager* save = game::SaveManager::instance.Get();
        Steps(engine, 60);
        game::Player* player = game::Player::instance.Get();
        const game::EnemyParent* groups = player ? player->enemyParent.Get() : nullptr;
        if (!groups || save->stage != kStage) return state.SkipWithError("play did not start at stage 3");
        if (GameObject* group = groups->Group(kStage - 1)) group->SetActive(true);
        if (GameObject* group = groups->Group(kStage + 1)) {
            for (int i = 1; i < group->ChildCount(); ++i) group->GetChild(i)->SetActive(false);
            group->SetActive(true);
        }

        glm::vec2 action;
        const GameObject* icon = GameObject::Find("/HUD/ActionImg");
        if (!icon || !icon->ActiveInHierarchy() || !EventSystem::ScreenCenterOf(*icon, action))
            return state.SkipWithError("the action icon is not shown");
        InputSystem::Get().QueueTouchDown(0, action);
        Steps(engine, kWarmUpFrames);

        FrameFigures figures;
        figures.micros.reserve(kFireFrames);
        int leastAttacking = 1 << 30, mostAttacking = 0, heartsLost = 0, defeats = 0;
        const game::UIManager* hud = game::UIManager::instance.Get();
        for (int frame = 0; frame < kFireFrames; ++frame) {
            // Between frames: keep the player in the fight and count the hits it took.
            KeepInTheFight(*player, frame, kRefillEvery, &defeats);
            const int heartsBefore = hud ? hud->ActiveHearts() : 0;

            MeasuredStep(engine, figures);

            heartsLost += std::max(0, heartsBefore - (hud ? hud->ActiveHearts() : 0));
            int alive, attacking;
            CountEnemies(alive, attacking);
            leastAttacking = std::min(leastAttacking, attacking);
            mostAttacking = std::max(mostAttacking, attacking);
        }
        InputSystem::Get().QueueTouchUp(0, action);
        figures.Report(state, "ten enemies, 30 s");
        state.counters["least_enemies_attacking"] = leastAttacking;
        state.counters["hits_taken"] = heartsLost;
        std::printf("ten enemies, 30 s: %d to %d enemies attacking, %d hits taken by the exposed player, %d defeats\n",
                    leastAttacking, mostAttacking, heartsLost, defeats);
    }
}
BENCHMARK(TenEnemiesFireAtAnExposedPlayerThirtySeconds)->Iterations(1)->Unit(benchmark::kMillisecond);

/// Enemies of the current group that are alive, running and striking.
void CountRunners(int& alive, int& running, int& striking) {
    alive = running = striking = 0;
    const game::Player* player = game::Player::instance.Get();
    const game::SaveManager* save = game::SaveManager::instance.Get();
    const game::EnemyParent* groups = player ? player->enemyParent.Get() : nullptr;
    const GameObject* group = groups && save ? groups->Group(save->stage) : nullptr;
    if (!group) return;
    for (Transform* child : group->transform.Children()) {
        const auto* runner = child->gameObject().GetComponent<game::MeleeEnemy>();
        if (!runner || !runner->isAlive) continue;
        ++alive;
        running += runner->moving ? 1 : 0;
        striking += runner->startAttack ? 1 : 0;
    }
}

/// Stage 5's six runners let loose on the player, who stays in cover: the appearance waits, the
/// runs along the navigation mesh round the cars, the crowd queueing at the strike point and the
/// strikes, 20 s of it after the first second; the hearts are refilled between frames so that the
/// player stays in the fight.
void SixRunnersRunAtThePlayerTwentySeconds(benchmark::State& state) {
    constexpr int kStage = 5, kFrames = 20 * 60, kRefillEvery = 20;
    for (auto _ : state) {
        FreshDataFolder("fl_bench_six_runners");
        Application::SetContentFolder(kContent);
        Engine engine;
        if (const std::string why = bench::StartPlayAtStage(kContent, kStage, [&] { Steps(engine, 1); }); !why.empty())
            return state.SkipWithError(why.c_str());
        game::SaveManager* save = game::SaveManager::instance.Get();
        // Until the title has faded and the group is switched on: the runners' waits begin there.
        const GameObject* group = GameObject::Find("/EnemyParent/Stage05");
        for (int i = 0; i < 600 && group && !group->ActiveInHierarchy(); ++i) engine.Step(kFrameTime);
        game::Player* player = game::Player::instance.Get();
        const game::UIManager* hud = game::UIManager::instance.Get();
        if (!player || !group || !group->ActiveInHierarchy() || save->stage != kStage)
            return state.SkipWithError("play did not start at stage 5");
        Steps(engine, kWarmUpFrames);  // the stage's first second: the first two runners set off

        FrameFigures figures;
        figures.micros.reserve(kFrames);
        int mostRunning = 0, mostStriking = 0, heartsLost = 0, defeats = 0, runners = 0;
        for (int frame = 0; frame < kFrames; ++frame) {
            KeepInTheFight(*player, frame, kRefillEvery, &defeats);
            const int heartsBefore = hud ? hud->ActiveHearts() : 0;
            MeasuredStep(engine, figures);
            heartsLost += std::max(0, heartsBefore - (hud ? hud->ActiveHearts() : 0));
            int alive, running, striking;
            CountRunners(alive, running, striking);
            runners = std::max(runners, alive);
            mostRunning = std::max(mostRunning, running);
            mostStriking = std::max(mostStriking, striking);
        }
        if (runners != 6) return state.SkipWithError("stage 5 does not hold six runners");
        figures.Report(state, "six runners, 20 s");
        state.counters["most_running"] = mostRunning;
        state.counters["most_striking"] = mostStriking;
        state.counters["strikes_taken"] = heartsLost;
        std::printf("six runners, 20 s: at most %d running and %d striking at once, %d strikes taken, %d defeats\n",
                    mostRunning, mostStriking, heartsLost, defeats);
    }
}
BENCHMARK(SixRunnersRunAtThePlayerTwentySeconds)->Iterations(1)->Unit(benchmark::kMillisecond);

/// The busiest stage, the last (eight enemies: the final gatling boss and a rifle boss, three
/// runners, three shooters; a bus shelter's glass, crates, cars), against a player who leans out at
/// its start and stays out for 30 s after the first two seconds: the shooters' volleys, the bosses'
/// bursts, the runners' runs along the navigation mesh and their strikes. The player does not fire;
/// its hearts are refilled between frames so that it stays in the fight. The measured frames are
/// the step (logic, physics, navigation, tweens, animation, camera), no renderer.
void BusiestStageAgainstAnExposedPlayerThirtySeconds(benchmark::State& state) {
    constexpr int kStage = 22, kFrames = 30 * 60, kRefillEvery = 20, kSettleFrames = 2 * 60;
    for (auto _ : state) {
        FreshDataFolder("fl_bench_busiest_stage");
        Application::SetContentFolder(kContent);
        Engine engine;
        if (const std::string why = bench::StartPlayAtStage(kContent, kStage, [&] { Steps(engine, 1); }); !why.empty())
            return state.SkipWithError(why.c_str());
        game::SaveManager* save = game::SaveManager::instance.Get();
        const GameObject* group = GameObject::Find("/EnemyParent/Stage22");
        for (int i = 0; i < 600 && group && !group->ActiveInHierarchy(); ++i) engine.Step(kFrameTime);
        game::Player* player = game::Player::instance.Get();
        const game::UIManager* hud = game::UIManager::instance.Get();
        if (!player || !group || !group->ActiveInHierarchy() || save->stage != kStage)
            return state.SkipWithError("play did not start at the last stage");
        glm::vec2 action;
        const GameObject* icon = GameObject::Find("/HUD/ActionImg");
        for (int i = 0; i < 600 && (player->moving || !icon || !icon->ActiveInHierarchy()); ++i) engine.Step(kFrameTime);
        if (!icon || !icon->ActiveInHierarchy() || !EventSystem::ScreenCenterOf(*icon, action))
            return state.SkipWithError("the action icon is not shown");
        InputSystem::Get().QueueTouchDown(0, action);
        Steps(engine, kSettleFrames);

        FrameFigures figures;
        figures.micros.reserve(kFrames);
        int mostAlive = 0, mostAttacking = 0, mostRunning = 0, hits = 0, defeats = 0, burstFrames = 0;
        std::vector<const game::Boss*> bosses;
        for (int i = 0; i < group->ChildCount(); ++i)
            if (const auto* boss = group->GetChild(i)->GetComponent<game::Boss>()) bosses.push_back(boss);
        for (int frame = 0; frame < kFrames; ++frame) {
            KeepInTheFight(*player, frame, kRefillEvery, &defeats);
            const int heartsBefore = hud ? hud->ActiveHearts() : 0;
            MeasuredStep(engine, figures);
            if (hud && hud->ActiveHearts() < heartsBefore) ++hits;
            int alive, attacking, runnersAlive, running, striking;
            CountEnemies(alive, attacking);
            CountRunners(runnersAlive, running, striking);
            mostAlive = std::max(mostAlive, alive + runnersAlive);
            mostAttacking = std::max(mostAttacking, attacking);
            mostRunning = std::max(mostRunning, running + striking);
            for (const game::Boss* boss : bosses) burstFrames += boss->shootgatling ? 1 : 0;
        }
        InputSystem::Get().QueueTouchUp(0, action);
        if (bosses.size() != 2) return state.SkipWithError("the last stage does not hold two bosses");
        figures.Report(state, "busiest stage, 30 s");
        state.counters["hits_taken"] = hits;
        std::printf("busiest stage, 30 s: at most %d shooters and runners alive, %d shooters attacking, %d runners "
                    "running or striking at once; %d boss burst frames, %d hits taken, %d defeats\n",
                    mostAlive, mostAttacking, mostRunning, burstFrames, hits, defeats);
    }
}
BENCHMARK(BusiestStageAgainstAnExposedPlayerThirtySeconds)->Iterations(1)->Unit(benchmark::kMillisecond);

/// Argument 1: loaded through the loading screen, as a player starts; 0: loaded at once.
void GroupsWakeForTheFirstTime(benchmark::State& state) {
    const bool asPlayed = state.range(0) != 0;
    for (auto _ : state) {
        FreshDataFolder("fl_bench_first_wake");
        Application::SetContentFolder(kContent);
        Engine engine;
        SceneManager& scenes = SceneManager::Get();
        if (asPlayed) {
            scenes.SetBuildList({kContent + "/scenes/loading.json", kContent + "/scenes/game.json"});
            if (!scenes.LoadSceneNow(0)) return state.SkipWithError("the loading scene did not load");
            for (int i = 0; i < 100000 && scenes.ActiveSceneIndex() != 1; ++i) engine.Step(kFrameTime);
        } else {
            scenes.SetBuildList({kContent + "/scenes/game.json"});
            if (!scenes.LoadSceneNow(0)) return state.SkipWithError("the game scene did not load");
        }
        Steps(engine, 2);
        const GameObject* parent = GameObject::Find("/EnemyParent");
        const game::EnemyParent* groups = parent ? parent->GetComponent<game::EnemyParent>() : nullptr;
        if (!groups || scenes.ActiveSceneIndex() != (asPlayed ? 1 : 0)) return state.SkipWithError("no enemy groups");
        std::vector<double> micros;
        for (const auto& handle : groups->enemies) {
            GameObject* group = handle.Get();
            if (!group || group->ActiveSelf()) continue;
            const auto start = Clock::now();
            group->SetActive(true);
            engine.Step(kFrameTime);
            micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
            group->SetActive(false);
            engine.Step(kFrameTime);
        }
        if (micros.empty()) return state.SkipWithError("no group to switch on");
        std::sort(micros.begin(), micros.end());
        state.counters["median_us"] = micros[micros.size() / 2];
        state.counters["worst_us"] = micros.back();
        std::printf("first wake of %zu groups, %s: median %.1f us, worst %.1f us\n", micros.size(),
                    asPlayed ? "as played" : "loaded at once", micros[micros.size() / 2], micros.back());
    }
}
BENCHMARK(GroupsWakeForTheFirstTime)->ArgNames({"as_played"})->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// Stage 6's gatling boss against a player who leans out and stays out for 30 s: its bursts of 31
// timed shots with the barrels spinning, the bullets and muzzle flashes they take from the pool.
// The player does not fire; its hearts are refilled between frames so that it stays in the fight.
void GatlingBossFiresAtAnExposedPlayerThirtySeconds(benchmark::State& state) {
    constexpr int kStage = 6, kFireFrames = 30 * 60, kRefillEvery = 20, kBurstWarmUpFrames = 14 * 60;
    for (auto _ : state) {
        FreshDataFolder("fl_bench_gatling_boss");
        Application::SetContentFolder(kContent);
        Engine engine;
        if (const std::string why = bench::StartPlayAtStage(kContent, kStage, [&] { Steps(engine, 1); }); !why.empty())
            return state.SkipWithError(why.c_str());
        game::SaveManager* save = game::SaveManager::instance.Get();
        Steps(engine, 60);
        game::Player* player = game::Player::instance.Get();
        const game::EnemyParent* groups = player ? player->enemyParent.Get() : nullptr;
        const GameObject* group = groups ? groups->Group(kStage) : nullptr;
        const game::Boss* boss = nullptr;
        for (int i = 0; group && i < group->ChildCount() && !boss; ++i) boss = group->GetChild(i)->GetComponent<game::Boss>();
        if (!boss || save->stage != kStage) return state.SkipWithError("play did not start at the gatling boss's stage");

        glm::vec2 action;
        const GameObject* icon = GameObject::Find("/HUD/ActionImg");
        if (!icon || !icon->ActiveInHierarchy() || !EventSystem::ScreenCenterOf(*icon, action))
            return state.SkipWithError("the action icon is not shown");
        InputSystem::Get().QueueTouchDown(0, action);
        Steps(engine, kWarmUpFrames);

        // A first burst and its bullets before the measured frames: the lists they join have grown.
        Steps(engine, kBurstWarmUpFrames);
        FrameFigures figures;
        figures.micros.reserve(kFireFrames);
        int burstFrames = 0, hits = 0;
        const game::UIManager* hud = game::UIManager::instance.Get();
        for (int frame = 0; frame < kFireFrames; ++frame) {
            KeepInTheFight(*player, frame, kRefillEvery);
            const int heartsBefore = hud ? hud->ActiveHearts() : 0;
            MeasuredStep(engine, figures);
            burstFrames += boss->shootgatling ? 1 : 0;
            if (hud && hud->ActiveHearts() < heartsBefore) ++hits;
        }
        InputSystem::Get().QueueTouchUp(0, action);
        if (!boss->isAlive) return state.SkipWithError("the boss died: the player must not fire");
        figures.Report(state, "gatling boss, 30 s");
        state.counters["burst_frames"] = burstFrames;
        state.counters["hits_taken"] = hits;
        std::printf("gatling boss, 30 s: %d of %d frames in a burst, %d hits taken by the exposed player\n", burstFrames,
                    kFireFrames, hits);
    }
}
BENCHMARK(GatlingBossFiresAtAnExposedPlayerThirtySeconds)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
