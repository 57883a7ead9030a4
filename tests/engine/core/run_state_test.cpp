// Each engine is one run: nothing a run changes reaches the next, and what is set while no engine
// exists is where every new engine starts.

#include "engine/anim/AnimatorController.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Gui.h"
#include "tests/support/DeathTests.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>

using namespace engine;

namespace {

constexpr int kScratchLayer = 21;

// Three draws from a wide range, joined as text, stand for the state of the generator. Calling
// this moves the sequence on, so two results compare only when taken at the same point of a run.
std::string Draws() {
    std::ostringstream out;
    for (int i = 0; i < 3; ++i) out << Random::Range(0, 1 << 30) << ' ';
    return out.str();
}

/// What the facades show, by name, so that a failure says which one carried over.
std::map<std::string, std::string> Observe() {
    std::map<std::string, std::string> seen;
    // Everything is turned into text so that values of different types fit one map and a mismatch
    // prints readably.
    auto put = [&](const char* what, const auto& value) {
        std::ostringstream out;
        out << value;
        seen[what] = out.str();
    };
    put("time scale", Time::TimeScale());
    put("fixed step", Time::FixedDeltaTime());
    put("frame count", Time::FrameCount());
    put("real time", Time::RealTime());
    put("game time", Time::GameTime());
    put("screen", std::to_string(Screen::Width()) + "x" + std::to_string(Screen::Height()) +
                      (Screen::FullScreen() ? " full" : " windowed"));
    put("target frame rate", Application::TargetFrameRate());
    put("language", int(Application::SystemLanguage()));
    put("data path", Application::DataPath());
    put("quit requested", Application::QuitRequested());
    put("failure", Application::Failure());
    put("scratch layer name", Layers::LayerToName(kScratchLayer));
    put("layer named Scratch", Layers::NameToLayer("Scratch"));
    put("random draws", Draws());
    put("labels", Gui::Labels().size());
    return seen;
}

// With a world-space canvas, ScreenRay depends on the camera hooks, so its result tells whether
// any are installed. The canvas belongs to the running engine.
Canvas* WorldCanvas() {
    auto* canvas = GameObject::Create("World")->AddComponent<Canvas>();
    canvas->renderMode = Canvas::RenderMode::WorldSpace;
    return canvas;
}

TEST(RunState, ASecondEngineStartsCleanAfterTheFirstChangedEverything) {
    test::TempFolder dir("fl_run_state");
    const std::string controller = dir.File("controller.json");
    test::TempFolder::WriteAll(controller, R"({"name": "first", "states": [{"name": "A"}]})");

    std::map<std::string, std::string> fresh;
    {
        Engine engine;
        // The baseline is taken from an engine on which nothing was set, before its first step,
        // and the last engine is observed at the same point.
        fresh = Observe();
    }

    int firstRunLines = 0;
    {
        Engine engine;
        Time::SetTimeScale(0.25f);
        Time::SetFixedDeltaTime(0.05f);
        Screen::SetResolution(640, 480, true);
        Application::SetTargetFrameRate(30);
        // Picks a language other than the current one, so the value really changes whatever the
        // run started with.
        Application::SetSystemLanguage(Application::SystemLanguage() == Application::Language::Korean
                                           ? Application::Language::Japanese
                                           : Application::Language::Korean);
        Application::SetDataPath(dir.File("first"));
        Application::Quit();
        Application::Fail("the first run failed");
        Layers::SetName(kScratchLayer, "Scratch");
        Random::Seed(99);
        // The count is read only in the last run, and the 0 expected there covers the rest of this
        // run too: nothing after this line may reach the sink.
        Log::SetSink([&](Log::Level, std::string_view) { ++firstRunLines; });
        auto loaded = AnimatorController::Load(controller);
        ASSERT_TRUE(loaded) << loaded.Message();
        Canvas::SetCameraHooks({
            [](const GameObject*, glm::vec2, glm::vec3&, glm::vec3&) { return true; },
            [](const GameObject*, const glm::vec3&, glm::vec2&) { return true; },
        });
        glm::vec3 origin, direction;
        ASSERT_TRUE(WorldCanvas()->ScreenRay({0, 0}, origin, direction));
        engine.Step(0.1f);
        Gui::Label({0, 0, 100, 20}, "first run");
        // Guards the comparison further down: if nothing visible had changed here, a clean start
        // afterwards would prove nothing.
        ASSERT_NE(Observe(), fresh);
    }
    // The path stays the same and only the content changes, so the name "second" can come only
    // from reading the file again.
    test::TempFolder::WriteAll(controller, R"({"name": "second", "states": [{"name": "A"}]})");

    Engine engine;
    EXPECT_EQ(Observe(), fresh);
    Log::SetQuiet(true);
    Log::Debug("run", "second");
    EXPECT_EQ(firstRunLines, 0) << "the first run's log sink";
    auto loaded = AnimatorController::Load(controller);
    ASSERT_TRUE(loaded) << loaded.Message();
    EXPECT_EQ((*loaded)->Name(), "second") << "the first run's cached controller";
    glm::vec3 origin, direction;
    EXPECT_FALSE(WorldCanvas()->ScreenRay({0, 0}, origin, direction)) << "no camera, unless the first run's hooks";
}

TEST(RunState, WhatIsSetWithNoEngineIsWhereEachEngineStartsAndNoRunChangesIt) {
    test::LogCapture log;  // made with no engine: the sink every engine starts with
    // With no engine alive, this sets the seed that both engines below start from.
    Random::Seed(5);
    Random::Value();  // a draw outside any engine shifts no run's sequence
    const std::string before = Layers::LayerToName(kScratchLayer);

    std::string firstDraws;
    {
        Engine engine;
        Log::Info("run", "first");
        firstDraws = Draws();
        // Unlike the SetName in the test above, this outlives the engine, and the next one starts
        // with the name.
        Layers::SetDefaultName(kScratchLayer, "Registered");
        EXPECT_EQ(Layers::NameToLayer("Registered"), kScratchLayer) << "a default also names the running engine's";
        // This and the new seed belong to the first run alone: the second must still log to the
        // capture and repeat the first run's draws.
        Log::SetSink(nullptr);
        Random::Seed(6);
    }
    {
        Engine engine;
        Log::Info("run", "second");
        EXPECT_EQ(Draws(), firstDraws);
        EXPECT_EQ(Layers::LayerToName(kScratchLayer), "Registered");
    }
    // One line from each run; "first" was logged before the sink was taken away.
    EXPECT_EQ(log.Count({"run: "}), 2);

    // What is set with no engine lasts beyond the test, so the name and the seed are put back by
    // hand once both engines are gone.
    Layers::SetDefaultName(kScratchLayer, before);
    Random::Seed(RandomState::kDefaultSeed);
}

// A run's objects take their slots in the run's own handle pool: what was made before the engine is
// not the run's, though its handles still find it, and no handle from one run finds an object of the next.
TEST(RunState, EachRunKeepsItsObjectsInItsOwnHandlePool) {
    struct Loose : Object {};
    size_t fresh = 0;
    {
        Engine engine;
        fresh = HandleRegistry::LiveCount();
    }

    // Made with no engine alive, so its slot lies outside the pools of both runs.
    auto loose = std::make_unique<Loose>();
    const Handle<Object> looseHandle(loose.get());
    Handle<GameObject> kept;
    {
        Engine engine;
        EXPECT_EQ(HandleRegistry::LiveCount(), fresh) << "an object made before the engine counts in the run";
        EXPECT_EQ(looseHandle.Get(), loose.get());
        kept = Handle(GameObject::Create("first run"));
        ASSERT_TRUE(kept);
    }
    EXPECT_FALSE(kept);

    Engine engine;
    // So many new objects make it likely that the slot of the first run's object is taken again; a
    // handle that went by slot number alone would then find one of them.
    for (int i = 0; i < 64; ++i) GameObject::Create("second run");
    EXPECT_FALSE(kept) << "a handle from the first run finds an object of the second";
    const size_t live = HandleRegistry::LiveCount();
    // Released while an engine runs, yet the slot must go back to the pool it came from, which the
    // unchanged live count shows.
    loose.reset();
    EXPECT_FALSE(looseHandle);
    EXPECT_EQ(HandleRegistry::LiveCount(), live) << "releasing the object made before the engine changed the run's count";
}

// The facades point at one run's state: a second engine made beside the first would take them over
// and leave them dangling when it goes.
TEST(RunState, ASecondEngineWhileOneLivesStopsTheProgramWithAMessage) {
    test::UseThreadsafeDeathTests();
    Engine engine;
    // The block runs in a child process, so the program that stops there is not this one, and the
    // first engine can still be stepped to frame 1 afterwards.
    EXPECT_DEATH(
        {
            Engine second;
            Time::SetTimeScale(0.5f);
        },
        "a second Engine while one exists");
    engine.Step(0.1f);
    EXPECT_EQ(Time::FrameCount(), 1) << "the first engine runs on";
}

}  // namespace
