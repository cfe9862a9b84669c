#pragma once
// Points the game's root (and so assets/) at a test's own folder while it
// lives, so that tests can ship their own asset files.
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Paths.h"

namespace testutil {

class AssetsRoot {
  public:
    explicit AssetsRoot(const std::filesystem::path& root) : root_(root) {
        std::filesystem::create_directories(root_ / "assets");
        platform::Paths::SetRoot(root_);
    }
    ~AssetsRoot() { platform::Paths::SetRoot({}); }
    AssetsRoot(const AssetsRoot&) = delete;
    AssetsRoot& operator=(const AssetsRoot&) = delete;

    // Writes `bytes` to assets/`relative`, making folders as needed.
    void Write(const std::string& relative, const std::string& bytes) const {
        const auto file = root_ / "assets" / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }

  private:
    std::filesystem::path root_;
};

}  // namespace testutil
