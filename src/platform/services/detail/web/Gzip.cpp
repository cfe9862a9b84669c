// The page has no zlib of its own: the browser compresses instead where it can
// (io::WebRequestOptions::gzipInBrowser), and plain bodies are taken by the collector too.
#include "platform/services/detail/Gzip.h"

namespace platform::services::detail {

std::optional<std::string> Gzip(std::string_view) {
    return std::nullopt;
}

}  // namespace platform::services::detail
