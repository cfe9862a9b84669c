/*
 * Decides whether a link may be opened by testing it against the one shape its use allows.
 * IsAllowedLink first refuses empty links and characters outside a fixed ASCII set, then hands
 * over to the check for a web, store or app page. Those checks rely on that filter and do not
 * repeat it, so they should be reached only through it. Nothing is decoded or rewritten: the text
 * is judged exactly as given.
 */
#include "platform/io/LinkPolicy.h"

#include <cctype>

namespace platform::io {
namespace {

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

// Characters a link may hold unescaped (RFC 3986's unreserved, reserved and "%").
bool IsLinkCharacter(char c) {
    // Spaces, quotes, backslashes, control characters and bytes above ASCII are absent and
    // therefore refused.
    static constexpr std::string_view kOthers = "-._~:/?#[]@!$&'()*+,;=%";
    return IsAsciiLetter(c) || IsAsciiDigit(c) || kOthers.find(c) != std::string_view::npos;
}

bool AllLinkCharacters(std::string_view text) {
    for (char c : text) {
        if (!IsLinkCharacter(c)) {
            return false;
        }
    }
    return true;
}

// Ignores case because URL schemes are case-insensitive. The cast to unsigned char is needed since
// std::tolower is undefined for negative values.
bool SameScheme(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

bool IsWebPage(std::string_view link) {
    const std::size_t colon = link.find(':');
    if (colon == std::string_view::npos) {
        return false;
    }
    const std::string_view scheme = link.substr(0, colon);
    if (!SameScheme(scheme, "http") && !SameScheme(scheme, "https")) {
        return false;
    }
    const std::string_view rest = link.substr(colon + 1);
    if (!rest.starts_with("//")) {
        return false;
    }
    // The authority ends at the first "/", "?" or "#". For "//a.com/x" that is position 7, giving
    // 5 characters, "a.com". When none is found, npos - 2 is still larger than the text and substr
    // stops at its end.
    const std::string_view authority = rest.substr(2, rest.find_first_of("/?#", 2) - 2);
    // A host, without user information ("https://store@evil.example").
    if (authority.empty() || authority.find('@') != std::string_view::npos) {
        return false;
    }
    return true;
}

// Unlike the web schemes, the prefix must match exactly, case included. The identifier runs to the
// first "&", or to the end when there is none.
bool IsStorePage(std::string_view link) {
    constexpr std::string_view kPrefix = "market://details?id=";
    if (!link.starts_with(kPrefix)) {
        return false;
    }
    std::string_view rest = link.substr(kPrefix.size());
    const std::size_t amp = rest.find('&');
    if (!IsPackageIdentifier(rest.substr(0, amp))) {
        return false;
    }
    if (amp == std::string_view::npos) {
        return true;
    }
    constexpr std::string_view kReferrer = "&referrer=";
    rest.remove_prefix(amp);
    // An "&" must begin a non-empty referrer; no other parameter is accepted.
    if (!rest.starts_with(kReferrer) || rest.size() == kReferrer.size()) {
        return false;
    }
    for (char c : rest.substr(kReferrer.size())) {
        // Leaving out "&", "=" and "#" keeps a further parameter or fragment from being added
        // after the referrer.
        if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != '%' && c != '.' && c != '_' && c != '-') {
            return false;
        }
    }
    return true;
}

bool IsAppPage(std::string_view link, std::string_view appScheme) {
    const std::size_t colon = link.find(':');
    // Without the empty test, "://x" would match an empty appScheme. A caller that leaves out the
    // scheme thus gets every AppPage link refused.
    if (appScheme.empty() || colon == std::string_view::npos ||
        !SameScheme(link.substr(0, colon), appScheme)) {
        return false;
    }
    const std::string_view rest = link.substr(colon + 1);
    return rest.starts_with("//") && rest.size() > 2;
}

}  // namespace

// Checks one name per round and counts them: "com.example.game" passes with three, "com" fails
// with one. Empty text, a doubled dot and a leading or trailing dot all yield an empty name and
// are refused.
bool IsPackageIdentifier(std::string_view text) {
    int names = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = text.find('.', start);
        const std::string_view name = text.substr(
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
            return names >= 2;
        }
        start = dot + 1;
    }
}

bool IsAllowedLink(std::string_view link, LinkUse use, std::string_view appScheme) {
    if (link.empty() || !AllLinkCharacters(link)) {
        return false;
    }
    switch (use) {
        case LinkUse::WebPage:
            return IsWebPage(link);
        case LinkUse::StorePage:
            return IsStorePage(link);
        case LinkUse::AppPage:
            return IsAppPage(link, appScheme);
    }
    // Reached only by a value outside the enumeration, which is refused.
    return false;
}

}  // namespace platform::io
