/*
 * Reads the picture size and length of an MP4 by walking its boxes and leaving the media data
 * unread. ReadVideoInfo checks that the first box is "ftyp", then hands the open stream to a
 * Walker, whose Walk goes from box to box and calls itself for the containers that lead to the
 * header boxes. MovieHeader and TrackHeader fill the shared `info` from the payloads. The first
 * failure sets `error` and ends the walk at every level, and ReadVideoInfo puts the file name in
 * front of it.
 */
#include "platform/render/detail/VideoInfo.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <vector>

namespace platform::detail {

namespace {

// Bounds the recursion of Walk, so a file of boxes nested in boxes cannot exhaust the stack.
constexpr int kMaxDepth = 8;

// Joins big-endian bytes into a number: 00 00 01 02 gives 258. `bytes` may be at most 8, or the
// first ones are shifted out.
uint64_t ReadBig(const unsigned char* p, int bytes) {
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) {
        v = (v << 8) | p[i];
    }
    return v;
}

struct Walker {
    std::ifstream& in;
    VideoInfo info;
    bool sawMovieHeader = false;
    bool sawVideoTrack = false;
    std::string error;

    // Reads `count` bytes at `at`; false when the file ends first.
    bool ReadAt(uint64_t at, unsigned char* out, size_t count) {
        // A fail state left by an earlier read would make seekg do nothing, so it is cleared
        // first.
        in.clear();
        in.seekg(static_cast<std::streamoff>(at));
        in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(count));
        return in.gcount() == static_cast<std::streamsize>(count);
    }

    // The payload of a box, at most `limit` bytes of it.
    bool Payload(uint64_t at, uint64_t size, std::vector<unsigned char>& out, size_t limit) {
        out.resize(static_cast<size_t>(std::min<uint64_t>(size, limit)));
        return ReadAt(at, out.data(), out.size());
    }

    void MovieHeader(const std::vector<unsigned char>& p) {
        // version 0: creation, modification, timescale, duration (4 bytes
        // each); version 1: 8, 8, 4, 8.
        const bool v1 = !p.empty() && p[0] == 1;
        // The leading 4 bytes are the version and flags; the four fields after them take 16 bytes
        // in version 0 and 28 in version 1.
        const size_t need = v1 ? 4 + 28 : 4 + 16;
        if (p.size() < need) {
            return;
        }
        const uint64_t timescale = ReadBig(&p[v1 ? 20 : 12], 4);
        const uint64_t duration = ReadBig(&p[v1 ? 24 : 16], v1 ? 8 : 4);
        sawMovieHeader = true;
        // A zero timescale would divide by zero, so the length stays 0. A duration of 90000 at a
        // timescale of 600 gives 150 seconds.
        if (timescale > 0) {
            info.length = static_cast<double>(duration) / static_cast<double>(timescale);
        }
    }

    void TrackHeader(const std::vector<unsigned char>& p) {
        // Width and height (16.16 fixed point) close the box, after the
        // times, layer, volume and matrix.
        const bool v1 = !p.empty() && p[0] == 1;
        const size_t at = v1 ? 88 : 76;
        if (p.size() < at + 8 || sawVideoTrack) {
            return;
        }
        // The shift drops the fraction: 0x05000000 becomes 1280. A track with a zero width or
        // height is passed over, and the first one with a picture decides the size.
        const uint64_t w = ReadBig(&p[at], 4) >> 16;
        const uint64_t h = ReadBig(&p[at + 4], 4) >> 16;
        if (w > 0 && h > 0) {
            info.width = static_cast<int>(w);
            info.height = static_cast<int>(h);
            sawVideoTrack = true;
        }
    }

    bool Walk(uint64_t begin, uint64_t end, int depth) {
        std::vector<unsigned char> payload;
        uint64_t at = begin;
        // Fewer than 8 bytes left at the end cannot hold a box header and are ignored.
        while (at + 8 <= end) {
            std::array<unsigned char, 16> head{};
            if (!ReadAt(at, head.data(), 8)) {
                error = "cut short";
                return false;
            }
            uint64_t size = ReadBig(head.data(), 4);
            const std::string type(reinterpret_cast<const char*>(head.data() + 4), 4);
            uint64_t headerSize = 8;
            // Size 1 means that a 64-bit size follows the type; size 0 means that the box runs to
            // the end of its parent.
            if (size == 1) {
                if (at + 16 > end || !ReadAt(at + 8, head.data() + 8, 8)) {
                    error = "cut short";
                    return false;
                }
                size = ReadBig(head.data() + 8, 8);
                headerSize = 16;
            } else if (size == 0) {
                size = end - at;
            }
            // Comparing with `end - at` avoids the overflow that `at + size` could have. The lower
            // bound also guarantees that `at` moves forward, so the loop ends.
            if (size < headerSize || size > end - at) {
                error = "a \"" + type + "\" box does not fit in its place";
                return false;
            }
            const uint64_t body = at + headerSize;
            const uint64_t bodySize = size - headerSize;
            if (type == "moov" || type == "trak") {
                if (depth >= kMaxDepth || !Walk(body, body + bodySize, depth + 1)) {
                    // An empty error means that the depth limit stopped the walk; otherwise the
                    // inner Walk has already named the cause.
                    if (error.empty()) {
                        error = "boxes nested too deep";
                    }
                    return false;
                }
            } else if (type == "mvhd" || type == "tkhd") {
                if (!Payload(body, bodySize, payload, 128)) {
                    error = "cut short";
                    return false;
                }
                type == "mvhd" ? MovieHeader(payload) : TrackHeader(payload);
            }
            at += size;
        }
        return true;
    }
};

}  // namespace

std::optional<VideoInfo> ReadVideoInfo(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    const auto fileSize = std::filesystem::file_size(file, ec);
    std::ifstream in(file, std::ios::binary);
    if (ec || !in) {
        error = "cannot read " + file.string();
        return std::nullopt;
    }
    std::array<unsigned char, 8> head{};
    in.read(reinterpret_cast<char*>(head.data()), head.size());
    if (in.gcount() != 8 ||
        std::string_view(reinterpret_cast<char*>(head.data() + 4), 4) != "ftyp") {
        error = file.string() + " is not an MP4 video";
        return std::nullopt;
    }
    Walker walker{in, {}, false, false, {}};
    if (!walker.Walk(0, fileSize, 0)) {
        error = file.string() + " is damaged: " + walker.error;
        return std::nullopt;
    }
    if (!walker.sawVideoTrack) {
        error = file.string() + " has no video track";
        return std::nullopt;
    }
    return walker.info;
}

}  // namespace platform::detail
