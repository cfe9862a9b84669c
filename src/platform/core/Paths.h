#pragma once
// Where the game finds its shipped data and keeps its persistent data.
#include <filesystem>

namespace platform {

class Paths {
  public:
    // The persistent data directory (preferences, caches, service files).
    // Defaults to $XDG_DATA_HOME/dinopark, else ~/.local/share/dinopark.
    static std::filesystem::path DataDirectory();
    static void SetDataDirectory(const std::filesystem::path& dir);
    // The game's root: $DINOPARK_ROOT, else the source tree it was built from.
    static std::filesystem::path Root();
    static void SetRoot(const std::filesystem::path& dir);
    // Root()/assets and Root()/scenes.
    static std::filesystem::path Assets();
    static std::filesystem::path Scenes();
};

}  // namespace platform
