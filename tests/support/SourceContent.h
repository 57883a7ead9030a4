#pragma once
// The source tree's content folder (scenes, scenarios, the animation controller), for tests that read
// the game's own files.

#include "engine/core/Application.h"

#include <string>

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

}  // namespace test
