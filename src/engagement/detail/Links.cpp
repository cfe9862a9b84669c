#include "engagement/detail/Links.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/core/Log.h"
#include "platform/services/Services.h"

namespace engagement::detail {

namespace {

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Characters that never appear unescaped in a link (RFC 3986), or that the
// phone's link handling could read as the end of the link.
bool IsForbiddenInLink(unsigned char c) {
    static constexpr std::string_view kForbidden = "\"<>\\^`{|}";
    return c <= 0x20 || c >= 0x7f ||
           kForbidden.find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

bool IsPackageIdentifier(std::string_view text) {
    int names = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t dot = text.find('.', start);
        std::string_view name = text.substr(
            start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (name.empty() || !IsAsciiLetter(name.front())) {
            return false;
        }
        for (char c : name) {
            if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != '_') {
                return false;
            }
        }
        ++names;
        if (dot == std::string_view::npos) {
            break;
        }
        start = dot + 1;
    }
    return names >= 2;
}

bool IsOpenableLink(std::string_view link, bool webOnly) {
    size_t colon = link.find(':');
    if (colon == std::string_view::npos || colon == 0 || colon + 1 >= link.size()) {
        return false;
    }
    std::string_view scheme = link.substr(0, colon);
    if (!IsAsciiLetter(scheme.front())) {
        return false;
    }
    for (char c : scheme) {
        if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != '+' && c != '-' && c != '.') {
            return false;
        }
    }
    for (char c : link) {
        if (IsForbiddenInLink(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    const std::string lower = Lower(scheme);
    static constexpr std::array<std::string_view, 6> kRefused = {
        "file", "content", "data", "javascript", "vbscript", "intent"};
    if (std::find(kRefused.begin(), kRefused.end(), lower) != kRefused.end()) {
        return false;
    }
    if (!webOnly) {
        return true;
    }
    if (lower != "http" && lower != "https") {
        return false;
    }
    std::string_view rest = link.substr(colon + 1);
    if (rest.substr(0, 2) != "//") {
        return false;
    }
    std::string_view host = rest.substr(2, rest.find_first_of("/?#", 2) - 2);
    return !host.empty();
}

bool OpenCheckedLink(std::string_view who, std::string_view what, std::string_view link,
                     bool webOnly) {
    if (!IsOpenableLink(link, webOnly)) {
        platform::Log::Warning(std::string(who) + ": " + std::string(what) + " \"" +
                               std::string(link) +
                               "\" is not a link that may be opened; nothing opened");
        return false;
    }
    platform::services::Services::Device().OpenUrl(link);
    return true;
}

}  // namespace engagement::detail
