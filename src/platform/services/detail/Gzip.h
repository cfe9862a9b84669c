#pragma once
// gzip for request bodies.
#include <optional>
#include <string>
#include <string_view>

namespace platform::services::detail {

// `bytes` in the gzip format; none where this build cannot compress (the page sends plain).
std::optional<std::string> Gzip(std::string_view bytes);

}  // namespace platform::services::detail
