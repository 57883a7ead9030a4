#pragma once
// A small scene written as JSON text, played by the headless runner under scenarios written as
// text, each run's state dump read back. The files, and the game's data, live in a temporary folder
// of the run's own.

#include "app/runner/HeadlessRunner.h"
#include "engine/core/Application.h"
#include "engine/core/Value.h"
#include "tests/support/JsonText.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace test {

class SceneTextRun {
public:
    explicit SceneTextRun(const std::string& label) : dir(label), previousData_(engine::Application::DataPath()) {
        app::RegisterRunnerTypes();
        engine::Application::SetDataPath(dir.Path());
        options.dumpFile = dir.File("dump.json");
        options.quiet = true;
    }
    ~SceneTextRun() { engine::Application::SetDataPath(previousData_); }
    SceneTextRun(const SceneTextRun&) = delete;
    SceneTextRun& operator=(const SceneTextRun&) = delete;

    /// The scene the runs load: `json` written into the folder.
    void SetScene(const std::string& json) {
        TempFolder::WriteAll(dir.File("scene.json"), json);
        options.buildList = {dir.File("scene.json")};
    }
    /// Plays `scenario` (JSON text) on the scene; the dump is read when the run ends well.
    app::RunResult Play(const std::string& scenario) {
        TempFolder::WriteAll(dir.File("play.json"), scenario);
        options.scenarioFile = dir.File("play.json");
        app::RunResult result = app::RunHeadless(options);
        std::string error;
        if (result.ok) {
            EXPECT_TRUE(ReadDump(options.dumpFile, dump, error)) << error;
        }
        return result;
    }
    /// The last run's snapshot written under `label`.
    const engine::Value& Snapshot(const std::string& label) const { return DumpSnapshot(dump, label); }

    TempFolder dir;
    app::RunOptions options;
    engine::Value dump;

private:
    std::string previousData_;
};

}  // namespace test
