/*
 * Converts configuration values between their stored text and the types the game asks for. The
 * readers trim white space first and answer false or 0 for text they cannot read, so a bad value
 * raises no error. Both number readers share ParseDouble, which the integer reader uses only as
 * its second attempt.
 */
#include "platform/services/ConfigValueText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace platform::services {
namespace {

std::string_view Trim(std::string_view text) {
    const char* space = " \t\r\n";
    size_t first = text.find_first_not_of(space);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// from_chars reads no leading '+', which people do write in remote documents.
std::string_view SkipPlus(std::string_view text) {
    // "+5" becomes "5", while "+-5" keeps its plus so that the parser rejects it.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') {
        text.remove_prefix(1);
    }
    return text;
}

bool ParseDouble(std::string_view text, double* value) {
    text = SkipPlus(Trim(text));
    if (text.empty()) {
        return false;
    }
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
    // The whole text must be used up, so "12abc" fails; isfinite turns away "inf" and "nan", which
    // from_chars accepts.
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(*value);
}

}  // namespace

bool ConfigTextToBool(std::string_view text) {
    static constexpr std::array<std::string_view, 6> kTrue = {"1", "true", "t", "yes", "y", "on"};
    std::string lower(Trim(text));
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::find(kTrue.begin(), kTrue.end(), lower) != kTrue.end();
}

std::int64_t ConfigTextToLong(std::string_view text) {
    std::string_view trimmed = SkipPlus(Trim(text));
    std::int64_t whole = 0;
    // Whole numbers are read as integers first, because a double would lose digits above 2^53.
    // "2.9" and "1e3" stop this parse early and go on through ParseDouble to 2 and 1000.
    auto [end, ec] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), whole);
    if (!trimmed.empty() && ec == std::errc() && end == trimmed.data() + trimmed.size()) {
        return whole;
    }
    double number = 0;
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    constexpr double kLimit = 9223372036854775808.0;
    if (!ParseDouble(trimmed, &number) || number >= kLimit || number < -kLimit) {
        return 0;
    }
    return static_cast<std::int64_t>(std::trunc(number));
}

double ConfigTextToDouble(std::string_view text) {
    double number = 0;
    return ParseDouble(text, &number) ? number : 0.0;
}

std::string ConfigValueToText(const ConfigValue& value) {
    struct Visitor {
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(std::int64_t i) const { return std::to_string(i); }
        // The JSON form keeps enough digits to read back as the same double, where std::to_string
        // would turn 0.0000001 into "0.000000".
        std::string operator()(double d) const { return nlohmann::json(d).dump(); }
        std::string operator()(const std::string& s) const { return s; }
    };
    return std::visit(Visitor{}, value);
}

std::string JsonValueToConfigText(const nlohmann::json& value) {
    // dump() would put quotes and escapes around a string, so strings are returned directly.
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (value.is_null()) {
        return {};
    }
    return value.dump();
}

}  // namespace platform::services
