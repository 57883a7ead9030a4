// The game's executable. `--headless` runs it without a window; see app/runner/HeadlessRunner.h.

#include "app/runner/ContentFolder.h"
#include "app/runner/HeadlessRunner.h"
#include "engine/EngineTypes.h"
#include "game/GameTypes.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
    engine::RegisterEngineTypes();
    game::RegisterGameTypes();
    app::RegisterRunnerTypes();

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
        options.buildList.push_back((std::filesystem::path(options.contentFolder) / "scenes" / "demo.json").string());
    }
    if (!headless) std::fprintf(stderr, "firingline: this build has no window yet; running headless\n");
    app::RunResult result = app::RunHeadless(options);
    if (!result.ok) {
        std::fprintf(stderr, "firingline: %s\n", result.error.c_str());
        return 1;
    }
    if (!options.quiet)
        std::printf("firingline: ran %lld frames (%.2f s of game clock)\n", static_cast<long long>(result.frames), result.realTime);
    return 0;
}
