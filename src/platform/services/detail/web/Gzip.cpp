// The page has no zlib of its own: its batches go uncompressed, which the collector takes too.
#include "platform/services/detail/Gzip.h"

namespace platform::services::detail {

std::optional<std::string> Gzip(std::string_view) {
    return std::nullopt;
}

}  // namespace platform::services::detail
