#pragma once
// What the native and the browser backends of WebRequest share: a failure's
// form, the texts of time-outs, and reading a file:// address.
#include <optional>
#include <string>

#include "platform/io/WebRequest.h"

namespace platform::io::detail {

// A result with `status` and `error` and nothing received.
WebResult Failure(WebStatus status, std::string error);
// Seconds as error texts give them ("timed out after 1.5 s").
std::string SecondsText(double seconds);
// The bytes of the file that a file:// address names, read at once at the
// path FileUrlPath gives (the one callers check), at most options.maxBytes.
// None, with `failure` set, when the options refuse file addresses, the
// address is bad, or the file is missing, unreadable or beyond the cap.
std::optional<std::string> ReadFileUrlBytes(const std::string& url,
                                            const WebRequestOptions& options, WebResult& failure);

}  // namespace platform::io::detail
