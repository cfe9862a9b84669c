/*
 * Turns text into bounded numbers: one reader checks a value against its range, and the size
 * reader splits at the first x and puts both halves through it.
 */
#include "app/runner/ValueRange.h"

#include <charconv>
#include <cmath>

namespace runner {

std::optional<double> ReadValue(std::string_view text, const ValueRange& range) {
    double value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars reads "inf" and "nan" without error, and NaN would slip past the min and max
    // comparisons below.
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    if (value < range.min || value > range.max || (range.aboveMin && value == range.min) ||
        (range.whole && value != std::floor(value))) {
        return std::nullopt;
    }
    return value;
}

std::optional<ScreenSize> ReadScreenSize(std::string_view text) {
    const auto x = text.find('x');
    if (x == std::string_view::npos) {
        return std::nullopt;
    }
    constexpr ValueRange side{1, ScreenSize::MaxSide, false, true, ""};
    auto w = ReadValue(text.substr(0, x), side);
    auto h = ReadValue(text.substr(x + 1), side);
    // 16384x16384 passes both side checks, but its 268435456 pixels exceed the 67108864 allowed.
    if (!w || !h || *w * *h > static_cast<double>(ScreenSize::MaxPixels)) {
        return std::nullopt;
    }
    return ScreenSize{static_cast<int>(*w), static_cast<int>(*h)};
}

}  // namespace runner
