#pragma once
// A decoded picture and the codecs the game needs: PNG and JPEG decoding of downloaded or
// stored bytes (outside input: every malformed, truncated or oversized picture is refused
// with an error text, never a crash) and JPEG encoding of the cached copies.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::io {

class Picture {
  public:
    // 4096 x 4096: larger pictures are refused before any pixel memory is taken.
    static constexpr std::size_t DefaultMaxPixels = 4096 * 4096;
    static constexpr int DefaultJpegQuality = 75;

    int width = 0;
    int height = 0;
    // width * height pixels of red, green, blue, alpha (one byte each), top row first.
    std::vector<std::uint8_t> rgba;

    bool Empty() const { return width == 0 || height == 0; }

    // Decodes PNG or JPEG bytes (told apart by their signature) into RGBA. Returns nullopt and
    // sets `error` when the bytes are neither, are damaged or cut short, or hold more than
    // `maxPixels` pixels.
    static std::optional<Picture> Decode(std::string_view bytes, std::string* error = nullptr,
                                         std::size_t maxPixels = DefaultMaxPixels);
    // Reads and decodes a picture file, as Decode.
    static std::optional<Picture> Load(const std::filesystem::path& path,
                                       std::string* error = nullptr,
                                       std::size_t maxPixels = DefaultMaxPixels);
    // The picture as JPEG bytes at `quality` (1 to 100); alpha is dropped. Returns nullopt and
    // sets `error` for an empty or inconsistent picture or a quality out of range.
    std::optional<std::string> EncodeJpeg(int quality = DefaultJpegQuality,
                                          std::string* error = nullptr) const;
};

}  // namespace platform::io
