#pragma once
// A scenario of content/scenarios played by the headless runner in this process, as the executable
// plays it: the run's result, its state dump and the warnings it logged. The run keeps its save store
// and its dump in a temporary folder, so runs on the same folder share their save.

#include "app/runner/HeadlessRunner.h"
#include "engine/core/Application.h"
#include "tests/support/JsonText.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SourceContent.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace test {

struct PlayedScenario {
    app::RunResult result;
    engine::Value dump;
    std::vector<std::string> complaints;  // warnings and errors the run logged
};

/// Plays content/scenarios/`name`.json on the scene files `scenes` (the build list), writing its dump
/// and its save store into `folder`. A run that fails reads as not ok with an empty dump.
inline PlayedScenario PlayScenario(const std::string& name, std::vector<std::string> scenes, const TempFolder& folder,
                                   uint64_t seed = 1) {
    app::RegisterRunnerTypes();
    PlayedScenario run;
    const LogCapture log;
    app::RunOptions options;
    options.buildList = std::move(scenes);
    options.scenarioFile = kContentFolder + "/scenarios/" + name + ".json";
    options.dumpFile = folder.File(name + "_dump.json");
    options.contentFolder = kContentFolder;
    options.quiet = true;
    options.seed = seed;
    const std::string previousData = engine::Application::DataPath();
    engine::Application::SetDataPath(folder.Path());
    run.result = app::RunHeadless(options);
    engine::Application::SetDataPath(previousData);
    run.complaints = log.warnings;
    std::string error;
    if (run.result.ok) {
        EXPECT_TRUE(ReadDump(options.dumpFile, run.dump, error)) << name << ": " << error;
    }
    return run;
}

/// The game scene file, and the loading screen followed by it (where a player starts).
inline std::vector<std::string> GameScene() { return {kContentFolder + "/scenes/game.json"}; }
inline std::vector<std::string> LoadingThenGameScene() {
    return {kContentFolder + "/scenes/loading.json", kContentFolder + "/scenes/game.json"};
}

}  // namespace test
