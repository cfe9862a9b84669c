/*
 * Holds the picture code that does not depend on the decoder in use: recognising a format by its
 * first bytes, checking sizes and quality before the costly work, and loading a file by handing
 * its bytes to Decode. Failures go through Fail, which stores a message if the caller wants one.
 */
#include "platform/io/detail/PictureShared.h"

#include <cstring>

#include "platform/core/AtomicFile.h"

namespace platform::io {
namespace detail {

// Returns nullopt so that a function yielding a picture can report and leave in one statement; the
// bool checks ignore the result.
std::optional<Picture> Fail(std::string* error, std::string text) {
    if (error) {
        *error = std::move(text);
    }
    return std::nullopt;
}

bool IsPng(std::string_view bytes) {
    // The size test comes first, so memcmp never reads past a short input.
    return bytes.size() >= 8 && std::memcmp(bytes.data(), "\x89PNG\r\n\x1a\n", 8) == 0;
}

bool IsJpeg(std::string_view bytes) {
    // Where char is signed, a raw 0xFF byte would compare as -1, hence the casts.
    return bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xD8 &&
           static_cast<unsigned char>(bytes[2]) == 0xFF;
}

// Checked before the pixel buffer is allocated, so a forged header cannot ask for gigabytes.
bool SizeAllowed(std::uint64_t width, std::uint64_t height, std::size_t maxPixels,
                 std::string* error) {
    if (width == 0 || height == 0) {
        Fail(error, "picture has no pixels");
        return false;
    }
    // The 64-bit product cannot overflow for 32-bit dimensions: 65536 x 65536 gives 4294967296,
    // where 32 bits would give 0. A picture of exactly maxPixels passes.
    if (width * height > maxPixels) {
        Fail(error, "picture of " + std::to_string(width) + " x " + std::to_string(height) +
                        " pixels is larger than the limit of " + std::to_string(maxPixels) +
                        " pixels");
        return false;
    }
    return true;
}

bool CanEncodeJpeg(const Picture& picture, int quality, std::string* error) {
    // Signs are checked before the casts, which would turn a negative side into a huge one. At
    // four bytes per pixel, a 2 x 3 picture needs exactly 24 bytes.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgba.size() != static_cast<std::size_t>(picture.width) *
                                   static_cast<std::size_t>(picture.height) * 4) {
        Fail(error, "cannot encode an empty or inconsistent picture as JPEG");
        return false;
    }
    if (quality < 1 || quality > 100) {
        Fail(error, "JPEG quality " + std::to_string(quality) + " is not from 1 to 100");
        return false;
    }
    return true;
}

}  // namespace detail

// Reading a file is the same whichever decoder the build has.
std::optional<Picture> Picture::Load(const std::filesystem::path& path, std::string* error,
                                     std::size_t maxPixels) {
    std::string readError;
    auto bytes = ReadWholeFile(path, &readError);
    if (!bytes) {
        // No bytes and no read error is reported as a missing file.
        return detail::Fail(error, readError.empty() ? "no file " + path.string() : readError);
    }
    std::string decodeError;
    auto picture = Decode(*bytes, &decodeError, maxPixels);
    if (!picture) {
        return detail::Fail(error, path.string() + ": " + decodeError);
    }
    return picture;
}

}  // namespace platform::io
