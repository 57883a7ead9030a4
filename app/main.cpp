// The game's executable: a window by default, `--headless` without one (app/runner/HeadlessRunner.h),
// `--screenshot PATH` rendered offscreen into a PNG (app/window/WindowRunner.h). Built a second time
// as firingline_demo, with the demo scene's components (app/demo) registered.

#include "app/runner/ContentFolder.h"
#include "app/runner/HeadlessRunner.h"
#include "app/runner/RankingSetting.h"
#include "app/window/WindowRunner.h"
#include "engine/EngineTypes.h"
#include "engine/platform/SdlInput.h"
#include "game/GameTypes.h"
#ifdef FL_DEMO_COMPONENTS
#include "app/demo/DemoComponents.h"
#endif

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>

int main(int argc, char** argv) {
    const auto processStart = std::chrono::steady_clock::now();
    engine::RegisterEngineTypes();
    game::RegisterGameTypes();
    app::RegisterRunnerTypes();
#ifdef FL_DEMO_COMPONENTS
    demo::RegisterDemoTypes();
#endif

    // A window plays in the device's language; --language (read below) still wins.
    bool wantsWindow = true;
    for (int i = 1; i < argc; ++i)
        if (!std::strcmp(argv[i], "--headless") || !std::strcmp(argv[i], "--screenshot")) wantsWindow = false;
    if (wantsWindow) engine::Application::SetSystemLanguage(engine::SdlInput::PreferredLanguage());

    app::RunOptions options;
    bool headless = false;
    std::string error;
    if (!app::ParseCommandLine(argc, argv, options, headless, error)) {
        if (!error.empty()) std::fprintf(stderr, "firingline: %s\n", error.c_str());
        std::fputs(app::Usage().c_str(), error.empty() ? stdout : stderr);
        return error.empty() ? 0 : 2;
    }
    if (options.contentFolder.empty()) options.contentFolder = app::FindContentFolder(app::ExecutablePath(argv[0]));
    if (options.buildList.empty()) {
        if (options.contentFolder.empty()) {
            std::fprintf(stderr, "firingline: no content folder beside the executable; give --content DIR\n");
            return 2;
        }
        // Where a player starts: the loading screen (scene 0), which loads the game scene (scene 1).
        for (const char* scene : {"loading.json", "game.json"})
            options.buildList.push_back((std::filesystem::path(options.contentFolder) / "scenes" / scene).string());
    }

    app::RunResult result;
    if (headless) result = app::RunHeadless(options);
    else if (!options.screenshotFile.empty()) result = app::RunScreenshot(options);
    else result = app::RunWindowed(options, processStart);
    app::StopEmbeddedRanking();
    if (!result.ok) {
        std::fprintf(stderr, "firingline: %s\n", result.error.c_str());
        return 1;
    }
    if (!options.quiet)
        std::printf("firingline: ran %lld frames (%.2f s of game clock)\n", static_cast<long long>(result.frames), result.realTime);
    return 0;
}
