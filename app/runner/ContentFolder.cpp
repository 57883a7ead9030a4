/*
 * Locates the content folder by probing fixed places relative to the executable's path.
 */
#include "app/runner/ContentFolder.h"

#include <system_error>

namespace app {

namespace fs = std::filesystem;

std::string FindContentFolder(const fs::path& executable) {
    std::error_code ec;
    const fs::path dir = fs::absolute(executable, ec).parent_path();
    for (const fs::path& candidate : {dir / "content", dir.parent_path() / "content",
                                      dir.parent_path() / "share" / "firingline" / "content"}) {
        // With ec passed, a failed check reads as false and the next candidate is tried.
        if (fs::is_directory(candidate, ec)) return candidate.lexically_normal().string();
    }
    return {};
}

fs::path ExecutablePath(const char* argv0) {
    std::error_code ec;
    // Unlike argv0, the link does not depend on how the program was launched.
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && !self.empty()) return self;
    return argv0 ? fs::path(argv0) : fs::path();
}

}  // namespace app
