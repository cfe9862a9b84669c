// Downloaded pictures (icons and large pictures of the promotion): PNG or JPEG decoding
// within the pixel limit, then the JPEG re-encoding that stores them.
#include <cstdint>

#include "FuzzSupport.h"
#include "platform/io/Picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto picture = platform::io::Picture::Decode(fuzz::Text(data, size), &error, 1 << 20);
    if (picture) {
        (void)picture->EncodeJpeg(platform::io::Picture::DefaultJpegQuality, &error);
    }
    return 0;
}
