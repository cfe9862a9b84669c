/*
 * Builds failure results and reads file addresses into memory. A read passes three steps in order,
 * permission, address, then capped read, and the first that fails fills the caller's result. The
 * file and picture requests only adjust the options and hand over to Get.
 */
#include "platform/io/detail/WebRequestShared.h"

#include <cstdio>

#include "platform/core/AtomicFile.h"
#include "platform/io/FileUrl.h"

namespace platform::io {
namespace detail {

WebResult Failure(WebStatus status, std::string error) {
    WebResult result;
    result.status = status;
    result.error = std::move(error);
    return result;
}

// %g drops trailing zeros, so 30.0 gives "30" and 1.5 gives "1.5".
std::string SecondsText(double seconds) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", seconds);
    return buffer;
}

std::optional<std::string> ReadFileUrlBytes(const std::string& url,
                                            const WebRequestOptions& options, WebResult& failure) {
    if (!options.allowFileUrls) {
        failure = Failure(WebStatus::NetworkError, "cannot request file addresses");
        return std::nullopt;
    }
    std::string error;
    const std::optional<std::filesystem::path> path = FileUrlPath(url, &error);
    if (!path) {
        failure = Failure(WebStatus::NetworkError, error);
        return std::nullopt;
    }
    std::optional<std::string> bytes = ReadWholeFile(*path, &error, options.maxBytes);
    if (!bytes) {
        // The cap is recognised only by this phrase in ReadWholeFile's error, so rewording it
        // there would turn TooLarge into NetworkError. An empty error is reported as a missing
        // file.
        failure =
            error.find("larger than the limit") != std::string::npos
                ? Failure(WebStatus::TooLarge, "response larger than the limit of " +
                                                   std::to_string(options.maxBytes) + " bytes")
                : Failure(WebStatus::NetworkError,
                          error.empty() ? "no such file " + path->string() : error);
    }
    // Also reached after a failed read, when it is empty; on success `failure` stays untouched.
    return bytes;
}

}  // namespace detail

// The forms of Get that every backend has alike.

std::shared_ptr<WebRequest> WebRequest::GetFile(const std::string& url, std::filesystem::path file,
                                                WebRequestOptions options) {
    // Overrides whatever body kind and target the caller's options held.
    options.body = WebBody::File;
    options.file = std::move(file);
    return Get(url, std::move(options));
}

std::shared_ptr<WebRequest> WebRequest::GetPicture(const std::string& url,
                                                   WebRequestOptions options) {
    options.body = WebBody::Picture;
    return Get(url, std::move(options));
}

}  // namespace platform::io
