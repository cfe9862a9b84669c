/*
 * Compresses a whole body held in memory in one zlib pass, and returns none when zlib reports a
 * failure.
 */
#include "platform/services/detail/Gzip.h"

#include <zlib.h>

namespace platform::services::detail {

std::optional<std::string> Gzip(std::string_view bytes) {
    z_stream stream{};
    // 15 + 16: the gzip wrapper rather than zlib's own.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK) {
        return std::nullopt;
    }
    // Asked after deflateInit2 because the bound depends on the stream's settings; with this much
    // room one Z_FINISH call can finish.
    std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&stream, Z_FINISH);
    const std::size_t written = out.size() - stream.avail_out;
    deflateEnd(&stream);
    // Tested after deflateEnd, so that zlib's state is freed on failure too.
    if (status != Z_STREAM_END) {
        return std::nullopt;
    }
    out.resize(written);
    return out;
}

}  // namespace platform::services::detail
