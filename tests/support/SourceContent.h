#pragma once
// The source tree's content folder (scenes, scenarios, the animation controller), for tests that read
// the game's own files.

#include "engine/core/Application.h"
#include "engine/scene/JsonFile.h"

#include <string>
#include <vector>

namespace test {

inline const std::string kContentFolder = std::string(FL_SOURCE_DIR) + "/content";

/// Points the engine at the source tree's content folder while it lives, then back where it was.
struct SourceContent {
    SourceContent() { engine::Application::SetContentFolder(kContentFolder); }
    ~SourceContent() { engine::Application::SetContentFolder(before); }
    SourceContent(const SourceContent&) = delete;
    SourceContent& operator=(const SourceContent&) = delete;

    std::string before = engine::Application::ContentFolder();
};

/// The game scene's stage files in play order (its "parts"); none when the scene cannot be read,
/// and every test of the stages fails on that.
inline std::vector<std::string> GameSceneStageFiles() {
    std::vector<std::string> out;
    const engine::Value document = engine::ReadJsonFile(kContentFolder + "/scenes/game.json").ValueOr(engine::Value());
    if (const engine::Value* parts = document.Find("parts"); parts && parts->IsArray())
        for (const engine::Value& p : parts->AsArray()) out.push_back(p.AsString());
    return out;
}

}  // namespace test
