/*
 * Works out the data directory and the root on each call: a directory set in code comes first,
 * then the environment, then a fallback. Setting an empty path therefore goes back to the
 * environment. The paths are only put together here; nothing checks that they exist or creates
 * them.
 */
#include "platform/core/Paths.h"

#include <cstdlib>

#include "platform/core/EngineStatics.h"

namespace platform {
namespace {
std::filesystem::path& DataDir() {
    static std::filesystem::path dir;
    return dir;
}
// Each engine has its own (two test worlds, two temporary directories); the
// install's root below is the process's.
REGISTER_ENGINE_STATICS(DataDir());
std::filesystem::path& RootDir() {
    static std::filesystem::path dir;
    return dir;
}
}  // namespace

std::filesystem::path Paths::DataDirectory() {
    if (!DataDir().empty()) {
        return DataDir();
    }
    // A variable set to an empty text counts as unset; otherwise the result would be the relative
    // path "dinopark".
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return std::filesystem::path(xdg) / "dinopark";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local" / "share" / "dinopark";
    }
    return std::filesystem::current_path() / ".dinopark-data";
}

void Paths::SetDataDirectory(const std::filesystem::path& dir) {
    DataDir() = dir;
}

std::filesystem::path Paths::Root() {
    if (!RootDir().empty()) {
        return RootDir();
    }
    if (const char* root = std::getenv("DINOPARK_ROOT"); root && *root) {
        return root;
    }
#ifdef DP_SOURCE_DIR
    return DP_SOURCE_DIR;
#else
    return std::filesystem::current_path();
#endif
}

void Paths::SetRoot(const std::filesystem::path& dir) {
    RootDir() = dir;
}
std::filesystem::path Paths::Assets() {
    return Root() / "assets";
}
std::filesystem::path Paths::Scenes() {
    return Root() / "scenes";
}

}  // namespace platform
