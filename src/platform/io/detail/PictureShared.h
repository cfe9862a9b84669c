#pragma once
// What the native and the browser decoders of Picture share: the signatures,
// the pixel limit checked from the header before any pixel memory is taken,
// and the checks before encoding.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/io/Picture.h"

namespace platform::io::detail {

// Sets `error` (when given) to `text`; no picture.
std::optional<Picture> Fail(std::string* error, std::string text);
bool IsPng(std::string_view bytes);
bool IsJpeg(std::string_view bytes);
// Whether a picture of `width` x `height` has pixels and stays within
// `maxPixels`; else `error` says which.
bool SizeAllowed(std::uint64_t width, std::uint64_t height, std::size_t maxPixels,
                 std::string* error);
// Whether `picture` can be encoded as JPEG at `quality` (1 to 100); else `error`.
bool CanEncodeJpeg(const Picture& picture, int quality, std::string* error);

}  // namespace platform::io::detail
