// Pictures in the browser build.
//
// Pictures from the network never come here: the browser's own decoder, which
// is fuzzed and sandboxed, turns them into pixels (web/WebRequest.cpp). What
// the game decodes itself are the JPEG copies it wrote into its cache, so a
// small compiled-in decoder reads those, restricted to PNG and baseline or
// progressive JPEG, with the size checked from the header before any pixel
// memory is taken. JPEG encoding of the cached copies is compiled in as well.
#include "platform/io/Picture.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "platform/io/detail/PictureShared.h"

#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#define STB_IMAGE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace platform::io {
namespace {

using detail::Fail;
using detail::IsJpeg;
using detail::IsPng;
using detail::SizeAllowed;

// Whether the first image data chunk of a PNG file is empty. The decoder copies each data
// chunk after the ones before it, starting from no buffer at all: an empty first chunk
// would be a copy of zero bytes to nowhere, which C leaves undefined. No encoder writes
// one, so such a file is refused as damaged before it reaches the decoder.
bool FirstImageDataEmpty(std::string_view bytes) {
    std::size_t at = 8;
    while (at + 8 <= bytes.size()) {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
        const std::uint32_t length = (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) |
                                     (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
        if (bytes.substr(at + 4, 4) == "IDAT") {
            return length == 0;
        }
        if (length > bytes.size() - at - 8) {
            return false;  // cut short: the decoder says so
        }
        at += 12 + static_cast<std::size_t>(length);
    }
    return false;
}

}  // namespace

std::optional<Picture> Picture::Decode(std::string_view bytes, std::string* error,
                                       std::size_t maxPixels) {
    const bool png = IsPng(bytes);
    if (!png && !IsJpeg(bytes)) {
        return Fail(error, "not a PNG or JPEG picture");
    }
    const char* kind = png ? "PNG" : "JPEG";
    if (png && FirstImageDataEmpty(bytes)) {
        return Fail(error, "damaged PNG picture: its first image data chunk is empty");
    }
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return Fail(error, std::string("damaged ") + kind + " picture: too many bytes");
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int width = 0;
    int height = 0;
    int channels = 0;
    if (!stbi_info_from_memory(data, length, &width, &height, &channels)) {
        return Fail(error, std::string("damaged ") + kind + " picture: " + stbi_failure_reason());
    }
    if (!SizeAllowed(static_cast<std::uint64_t>(std::max(width, 0)),
                     static_cast<std::uint64_t>(std::max(height, 0)), maxPixels, error)) {
        return std::nullopt;
    }
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load_from_memory(data, length, &width, &height, &channels, 4), stbi_image_free);
    if (!pixels) {
        return Fail(error, std::string("damaged ") + kind + " picture: " + stbi_failure_reason());
    }
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.rgba.assign(pixels.get(), pixels.get() + static_cast<std::size_t>(width) * height * 4);
    return picture;
}

std::optional<std::string> Picture::EncodeJpeg(int quality, std::string* error) const {
    auto fail = [&](std::string text) -> std::optional<std::string> {
        detail::Fail(error, std::move(text));
        return std::nullopt;
    };
    if (!detail::CanEncodeJpeg(*this, quality, error)) {
        return std::nullopt;
    }
    // The encoder takes RGB; alpha is dropped as on the native build.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    for (std::size_t i = 0, j = 0; i < rgba.size(); i += 4, j += 3) {
        rgb[j] = rgba[i];
        rgb[j + 1] = rgba[i + 1];
        rgb[j + 2] = rgba[i + 2];
    }
    std::string out;
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                   static_cast<std::size_t>(size));
    };
    if (!stbi_write_jpg_to_func(append, &out, width, height, 3, rgb.data(), quality)) {
        return fail("JPEG encoding failed");
    }
    return out;
}

}  // namespace platform::io
