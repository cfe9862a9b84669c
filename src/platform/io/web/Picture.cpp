// Pictures in the browser build.
//
// Pictures from the network never come here: the browser's own decoder, which
// is fuzzed and sandboxed, turns them into pixels (web/WebRequest.cpp). What
// the game decodes itself are the JPEG copies it wrote into its cache, so a
// small compiled-in decoder reads those, restricted to PNG and baseline or
// progressive JPEG, with the size checked from the header before any pixel
// memory is taken. JPEG encoding of the cached copies is compiled in as well.
#include "platform/io/Picture.h"

#include <cstring>
#include <limits>

#include "platform/core/AtomicFile.h"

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

std::optional<Picture> Fail(std::string* error, std::string text) {
    if (error) {
        *error = std::move(text);
    }
    return std::nullopt;
}

bool IsPng(std::string_view bytes) {
    return bytes.size() >= 8 && std::memcmp(bytes.data(), "\x89PNG\r\n\x1a\n", 8) == 0;
}

bool IsJpeg(std::string_view bytes) {
    return bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xD8 &&
           static_cast<unsigned char>(bytes[2]) == 0xFF;
}

}  // namespace

std::optional<Picture> Picture::Decode(std::string_view bytes, std::string* error,
                                       std::size_t maxPixels) {
    const bool png = IsPng(bytes);
    if (!png && !IsJpeg(bytes)) {
        return Fail(error, "not a PNG or JPEG picture");
    }
    const char* kind = png ? "PNG" : "JPEG";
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
    if (width <= 0 || height <= 0) {
        return Fail(error, "picture has no pixels");
    }
    if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > maxPixels) {
        return Fail(error, "picture of " + std::to_string(width) + " x " + std::to_string(height) +
                               " pixels is larger than the limit of " + std::to_string(maxPixels) +
                               " pixels");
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

std::optional<Picture> Picture::Load(const std::filesystem::path& path, std::string* error,
                                     std::size_t maxPixels) {
    std::string readError;
    auto bytes = ReadWholeFile(path, &readError);
    if (!bytes) {
        return Fail(error, readError.empty() ? "no file " + path.string() : readError);
    }
    std::string decodeError;
    auto picture = Decode(*bytes, &decodeError, maxPixels);
    if (!picture) {
        return Fail(error, path.string() + ": " + decodeError);
    }
    return picture;
}

std::optional<std::string> Picture::EncodeJpeg(int quality, std::string* error) const {
    auto fail = [&](std::string text) -> std::optional<std::string> {
        if (error) {
            *error = std::move(text);
        }
        return std::nullopt;
    };
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        return fail("cannot encode an empty or inconsistent picture as JPEG");
    }
    if (quality < 1 || quality > 100) {
        return fail("JPEG quality " + std::to_string(quality) + " is not from 1 to 100");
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
