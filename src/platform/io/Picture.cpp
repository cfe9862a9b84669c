/*
 * Decodes PNG and JPEG bytes to RGBA pixels and encodes pixels back to JPEG. Decode picks the
 * decoder by signature; each decoder reads the header, checks the size against the limit, and only
 * then allocates pixels and decodes. That order keeps a small file announcing huge dimensions from
 * claiming memory. Library state is held by objects that release it on every return path.
 */
#include "platform/io/Picture.h"

#include <png.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/io/detail/PictureShared.h"

namespace platform::io {
namespace {

using detail::Fail;
using detail::IsJpeg;
using detail::IsPng;
using detail::SizeAllowed;

// The image structure must be zeroed and given its version before libpng's simplified reader will
// accept it.
std::optional<Picture> DecodePng(std::string_view bytes, std::string* error,
                                 std::size_t maxPixels) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    // The simplified reader keeps libpng's error jumps inside libpng.
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        return Fail(error, std::string("damaged PNG picture: ") + image.message);
    }
    // Frees the reader's state on each way out, including the size refusal, where
    // png_image_finish_read never runs.
    struct Release {
        png_image* image;
        ~Release() { png_image_free(image); }
    } release{&image};
    if (!SizeAllowed(image.width, image.height, maxPixels, error)) {
        return std::nullopt;
    }
    // Set before the buffer is sized, because PNG_IMAGE_SIZE computes from the format: a 2 x 3
    // picture needs 2 * 3 * 4 = 24 bytes.
    image.format = PNG_FORMAT_RGBA;
    Picture picture;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgba.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, matching the buffer size above. No background
    // colour is needed as alpha is kept.
    if (!png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr)) {
        return Fail(error, std::string("damaged PNG picture: ") + image.message);
    }
    return picture;
}

// Owns a TurboJPEG handle, null when its creation failed. Do not copy it: both copies would
// destroy the same handle.
struct TurboJpegHandle {
    tjhandle handle;
    ~TurboJpegHandle() {
        if (handle) {
            tjDestroy(handle);
        }
    }
};

std::optional<Picture> DecodeJpeg(std::string_view bytes, std::string* error,
                                  std::size_t maxPixels) {
    TurboJpegHandle tj{tjInitDecompress()};
    if (!tj.handle) {
        return Fail(error,
                    std::string("cannot start the JPEG decoder: ") + tjGetErrorStr2(nullptr));
    }
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(tj.handle, data, bytes.size(), &width, &height, &subsampling,
                            &colorspace) != 0) {
        return Fail(error, std::string("damaged JPEG picture: ") + tjGetErrorStr2(tj.handle));
    }
    // Clamped to zero first, since a negative int would convert to an enormous unsigned number.
    if (!SizeAllowed(static_cast<std::uint64_t>(std::max(width, 0)),
                     static_cast<std::uint64_t>(std::max(height, 0)), maxPixels, error)) {
        return std::nullopt;
    }
    Picture picture;
    picture.width = width;
    picture.height = height;
    // Widened before multiplying, as the product could overflow int when a caller raises
    // maxPixels.
    picture.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    // Warnings are failures too: a cut-short file only warns and would come back padded
    // with grey. LIMITSCANS refuses progressive files built to take minutes to decode.
    if (tjDecompress2(tj.handle, data, bytes.size(), picture.rgba.data(), width, 0, height,
                      TJPF_RGBA, TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS) != 0) {
        return Fail(error, std::string("damaged JPEG picture: ") + tjGetErrorStr2(tj.handle));
    }
    return picture;
}

}  // namespace

std::optional<Picture> Picture::Decode(std::string_view bytes, std::string* error,
                                       std::size_t maxPixels) {
    if (IsPng(bytes)) {
        return DecodePng(bytes, error, maxPixels);
    }
    if (IsJpeg(bytes)) {
        return DecodeJpeg(bytes, error, maxPixels);
    }
    return Fail(error, "not a PNG or JPEG picture");
}

std::optional<std::string> Picture::EncodeJpeg(int quality, std::string* error) const {
    // Stores the error text and gives back an empty result of this method's own type.
    auto fail = [&](std::string text) -> std::optional<std::string> {
        detail::Fail(error, std::move(text));
        return std::nullopt;
    };
    // Has to precede the encoder, which receives a bare pointer and trusts width and height for
    // how far to read.
    if (!detail::CanEncodeJpeg(*this, quality, error)) {
        return std::nullopt;
    }
    TurboJpegHandle tj{tjInitCompress()};
    if (!tj.handle) {
        return fail(std::string("cannot start the JPEG encoder: ") + tjGetErrorStr2(nullptr));
    }
    // A null pointer and zero size tell TurboJPEG to allocate the output itself.
    unsigned char* out = nullptr;
    unsigned long size = 0;
    const int status = tjCompress2(tj.handle, rgba.data(), width, 0, height, TJPF_RGBA, &out, &size,
                                   TJSAMP_420, quality, 0);
    // Takes ownership before the status is looked at, so a buffer left by a failed call is
    // released too. TurboJPEG's memory must go back through tjFree.
    std::unique_ptr<unsigned char, void (*)(unsigned char*)> owned(out, tjFree);
    if (status != 0) {
        return fail(std::string("JPEG encoding failed: ") + tjGetErrorStr2(tj.handle));
    }
    // Copies the bytes out, because the encoder's buffer is freed on return.
    return std::string(reinterpret_cast<const char*>(out), size);
}

}  // namespace platform::io
