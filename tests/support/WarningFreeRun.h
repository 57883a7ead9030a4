#pragma once
// A scene of content/ played headless for a few seconds, checked for a clean run: it ends well, runs
// every frame of its seconds and logs no warning or error.

#include "app/runner/HeadlessRunner.h"
#include "engine/core/Application.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScenarioRun.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test {

/// Plays the build list `scenes` headless for `seconds` at 60 frames a second, driven by `scenario`
/// (JSON text) when one is given, with the game's data in a temporary folder of its own.
inline void ExpectWarningFreeRun(std::vector<std::string> scenes, double seconds, const std::string& scenario = {}) {
    app::RegisterRunnerTypes();
    const TempFolder data("fl_clean_run");
    const std::string previousData = engine::Application::DataPath();
    engine::Application::SetDataPath(data.Path());
    app::RunOptions options;
    options.buildList = std::move(scenes);
    options.contentFolder = kContentFolder;
    options.seconds = seconds;
    options.quiet = true;
    if (!scenario.empty()) {
        options.scenarioFile = data.File("scenario.json");
        TempFolder::WriteAll(options.scenarioFile, scenario);
    }
    const LogCapture log;
    const app::RunResult result = app::RunHeadless(options);
    engine::Application::SetDataPath(previousData);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_GE(result.frames, int64_t(seconds * 60) - 1);
    EXPECT_TRUE(NoWarnings(log.warnings));
}

}  // namespace test
