#pragma once
// file:// addresses, read the one way everything that reads or checks them reads them:
// percent escapes decoded, the path normalised. A check made on the text of an address
// ("no .." in it) is worthless once the reader decodes "%2e%2e"; here the check and the
// read see the same path.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform::io {

// True when `url` starts with "file:" (in any case).
bool IsFileUrl(std::string_view url);

// The local path a file:// address names: host empty or "localhost", percent escapes
// decoded, "." and ".." resolved lexically. nullopt (with `error` saying why) for another
// scheme, a malformed escape, a NUL byte, a query or fragment, or a path that is not absolute.
std::optional<std::filesystem::path> FileUrlPath(std::string_view url,
                                                 std::string* error = nullptr);

// True when `url` and `baseUrl` are both file:// addresses and the path of `url`, with
// symbolic links resolved, lies inside the folder `baseUrl` names (also resolved).
bool FileUrlInside(std::string_view url, std::string_view baseUrl);

// True when `path`, with symbolic links resolved, lies inside `folder` (also resolved); a
// path equal to the folder is not inside it.
bool PathInside(const std::filesystem::path& path, const std::filesystem::path& folder);

}  // namespace platform::io
