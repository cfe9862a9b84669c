#include "platform/core/Utf8.h"

#include <cstdint>

namespace platform {
namespace {

// Length of the well-formed sequence starting at `i`, or 0 when there is none; on 0,
// `bad` is how many bytes the replacement covers (the maximal ill-formed prefix, at least 1).
std::size_t SequenceAt(std::string_view s, std::size_t i, std::size_t& bad) {
    const auto b0 = static_cast<std::uint8_t>(s[i]);
    bad = 1;
    if (b0 < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    std::uint8_t lo = 0x80, hi = 0xBF;  // the range allowed for the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        lo = b0 == 0xE0 ? 0xA0 : 0x80;
        hi = b0 == 0xED ? 0x9F : 0xBF;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        lo = b0 == 0xF0 ? 0x90 : 0x80;
        hi = b0 == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if (i + k >= s.size()) {
            bad = k;
            return 0;
        }
        const auto b = static_cast<std::uint8_t>(s[i + k]);
        const std::uint8_t min = k == 1 ? lo : 0x80;
        const std::uint8_t max = k == 1 ? hi : 0xBF;
        if (b < min || b > max) {
            bad = k;
            return 0;
        }
    }
    return length;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        std::size_t bad = 0;
        const std::size_t n = SequenceAt(text, i, bad);
        if (n == 0) {
            return false;
        }
        i += n;
    }
    return true;
}

std::string ValidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t bad = 0;
        const std::size_t n = SequenceAt(text, i, bad);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            i += bad;
        } else {
            out.append(text.substr(i, n));
            i += n;
        }
    }
    return out;
}

}  // namespace platform
