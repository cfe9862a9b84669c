#pragma once
// What the header boxes of an MP4 (ISO base media) file say about its video:
// picture size and length. Video files come from downloads, so the reader
// trusts no size it finds: every box must fit inside its parent and the file.
#include <filesystem>
#include <optional>
#include <string>

namespace platform::detail {

struct VideoInfo {
    int width = 0;        // pixels
    int height = 0;       // pixels
    double length = 0.0;  // seconds; 0 when the file does not say
};

// The size and length `file` declares; nullopt with `error` set when the file
// cannot be read, is not an MP4 file, is damaged or has no video track.
std::optional<VideoInfo> ReadVideoInfo(const std::filesystem::path& file, std::string& error);

}  // namespace platform::detail
