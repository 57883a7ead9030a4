#pragma once
// Where the game's content (scenes, scenarios, controllers) is found at run time: beside the
// executable, so the build tree and an installed game both work without a path built in.

#include <filesystem>
#include <string>

namespace app {

/// The first existing folder of <exe dir>/content (the game in the build tree), <exe dir>/../content
/// (its tools, one folder down) and <exe dir>/../share/firingline/content (installed under a
/// prefix); empty when there is none.
std::string FindContentFolder(const std::filesystem::path& executable);
/// The running executable: /proc/self/exe where the system has it, else `argv0`.
std::filesystem::path ExecutablePath(const char* argv0);

}  // namespace app
