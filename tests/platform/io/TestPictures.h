#pragma once
// Pictures made in memory for the picture and download tests.
#include <png.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/io/Picture.h"

namespace iotest {

// A PNG file of `width` x `height` pixels stored in libpng's simplified `format`
// (PNG_FORMAT_RGBA, PNG_FORMAT_RGB, PNG_FORMAT_GRAY, ...) from `pixels` in that format.
inline std::string EncodePng(int width, int height, png_uint_32 format,
                             const std::vector<std::uint8_t>& pixels) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = format;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr)) {
        throw std::runtime_error(std::string("cannot size a test PNG: ") + image.message);
    }
    std::string bytes(size, '\0');
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr)) {
        throw std::runtime_error(std::string("cannot write a test PNG: ") + image.message);
    }
    bytes.resize(size);
    return bytes;
}

// A picture whose every pixel differs, so that swapped rows or channels show.
inline platform::io::Picture Gradient(int width, int height) {
    platform::io::Picture picture;
    picture.width = width;
    picture.height = height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            picture.rgba.insert(picture.rgba.end(),
                                {static_cast<std::uint8_t>(x * 255 / (width > 1 ? width - 1 : 1)),
                                 static_cast<std::uint8_t>(y * 255 / (height > 1 ? height - 1 : 1)),
                                 static_cast<std::uint8_t>((x + y) % 256),
                                 static_cast<std::uint8_t>(255 - x % 256)});
        }
    }
    return picture;
}

inline std::string GradientPng(int width, int height) {
    return EncodePng(width, height, PNG_FORMAT_RGBA, Gradient(width, height).rgba);
}

}  // namespace iotest
