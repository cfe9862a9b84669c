#pragma once
// gzip for request bodies.
#include <optional>
#include <string>
#include <string_view>

namespace platform::services::detail {

// `bytes` in the gzip format; none where this build cannot compress (the page lets the browser compress).
std::optional<std::string> Gzip(std::string_view bytes);

}  // namespace platform::services::detail
