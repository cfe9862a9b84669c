/*
 * Turns file URLs into normalized local paths and tells whether a path lies below a folder.
 * Parsing works on text alone, while the containment test consults the file system to resolve
 * links. FileUrlInside joins the two and answers false if either address fails to parse.
 */
#include "platform/io/FileUrl.h"

#include <algorithm>
#include <cctype>

namespace platform::io {
namespace {

bool Fail(std::string* error, std::string what) {
    if (error) {
        *error = std::move(what);
    }
    return false;
}

// Returns -1 for a character that is not a hex digit.
int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

}  // namespace

bool IsFileUrl(std::string_view url) {
    constexpr std::string_view kScheme = "file:";
    return url.size() >= kScheme.size() &&
           std::equal(kScheme.begin(), kScheme.end(), url.begin(), [](char a, char b) {
               return a == std::tolower(static_cast<unsigned char>(b));
           });
}

std::optional<std::filesystem::path> FileUrlPath(std::string_view url, std::string* error) {
    if (!IsFileUrl(url)) {
        Fail(error, "not a file:// address");
        return std::nullopt;
    }
    std::string_view rest = url.substr(5);
    if (!rest.starts_with("//")) {
        Fail(error, "a file address starts with file://");
        return std::nullopt;
    }
    rest.remove_prefix(2);
    const std::size_t slash = rest.find('/');
    const std::string_view host = rest.substr(0, slash);
    if (slash == std::string_view::npos ||
        !(host.empty() || host == "localhost" || host == "LOCALHOST")) {
        Fail(error, "a file address names a path on this machine (file:///...)");
        return std::nullopt;
    }
    rest.remove_prefix(slash);
    // Checked before decoding, so a name may still hold these characters as %3F and %23.
    if (rest.find_first_of("?#") != std::string_view::npos) {
        Fail(error, "a file address has no query or fragment");
        return std::nullopt;
    }
    std::string decoded;
    decoded.reserve(rest.size());
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] != '%') {
            decoded += rest[i];
            continue;
        }
        // Both digits must be present, so "%4" at the end is malformed.
        const int hi = i + 2 < rest.size() ? HexValue(rest[i + 1]) : -1;
        const int lo = i + 2 < rest.size() ? HexValue(rest[i + 2]) : -1;
        if (hi < 0 || lo < 0) {
            Fail(error, "a malformed percent escape in a file address");
            return std::nullopt;
        }
        // "%20" gives 2 * 16 + 0 = 32, a space.
        decoded += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    // Checked after decoding, since "%00" only becomes a NUL there.
    if (decoded.find('\0') != std::string::npos) {
        Fail(error, "a file address holds a NUL byte");
        return std::nullopt;
    }
    std::filesystem::path path(decoded);
    if (!path.is_absolute()) {
        Fail(error, "a file address names an absolute path");
        return std::nullopt;
    }
    // Folds "." and ".." without touching the disk, including those that were written as escapes.
    return path.lexically_normal();
}

bool PathInside(const std::filesystem::path& path, const std::filesystem::path& folder) {
    std::error_code ec;
    // Resolves links in the part that exists and accepts a missing remainder, so a file not yet
    // created can be tested.
    const std::filesystem::path real = std::filesystem::weakly_canonical(path, ec);
    if (ec) {
        return false;
    }
    const std::filesystem::path base = std::filesystem::weakly_canonical(folder, ec);
    if (ec) {
        return false;
    }
    auto r = real.begin();
    // Whole components are compared, so "/data/ab" is not inside "/data/a" as a plain prefix test
    // would say.
    for (auto b = base.begin(); b != base.end(); ++b, ++r) {
        if (b->empty() && std::next(b) == base.end()) {
            break;  // the trailing separator of "folder/"
        }
        if (r == real.end() || *r != *b) {
            return false;
        }
    }
    // Something must remain after the folder's own components, so the folder is not inside itself,
    // with or without a trailing separator.
    return r != real.end() && !r->empty();
}

bool FileUrlInside(std::string_view url, std::string_view baseUrl) {
    const std::optional<std::filesystem::path> path = FileUrlPath(url);
    const std::optional<std::filesystem::path> base = FileUrlPath(baseUrl);
    return path && base && PathInside(*path, *base);
}

}  // namespace platform::io
