#pragma once
// HTTP(S) and file:// GET requests that run on a small fixed pool of worker threads while
// the game thread polls them (or a routine co_awaits them) once per frame, plus a blocking
// Fetch with the same result for code that already runs on a worker thread.
//
// Every request verifies certificates, follows redirects only to https, stops at a time-out
// and at a size limit, and never leaves a partial file behind.
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/AsyncOperation.h"
#include "platform/io/Picture.h"

namespace platform::io {

// What becomes of the response body.
enum class WebBody {
    Memory,   // kept in WebResult::body
    File,     // written to WebRequestOptions::file, replacing it only once all of it arrived
    Picture,  // decoded into WebResult::picture
};

struct WebRequestOptions {
    static constexpr std::size_t DefaultMaxBytes = 32 * 1024 * 1024;

    WebBody body = WebBody::Memory;
    // Where a WebBody::File response goes; its folder is created when missing.
    std::filesystem::path file;
    // Seconds from the start of the transfer to its end, redirects included; 0 = no limit.
    double timeoutSeconds = 60.0;
    // The most body bytes accepted; a longer response fails with WebStatus::TooLarge.
    std::size_t maxBytes = DefaultMaxBytes;
    // The most pixels of a WebBody::Picture response.
    std::size_t maxPixels = Picture::DefaultMaxPixels;
    // Whether file:// addresses may be read (false for addresses that come from outside).
    bool allowFileUrls = true;
    // "GET", or "POST" to send `requestBody` (a POST follows no redirect).
    std::string method = "GET";
    std::string requestBody;
    // Request headers besides the transfer's own (name, value); e.g. If-None-Match.
    std::vector<std::pair<std::string, std::string>> headers;
    // In the browser, the request may outlive the page (fetch keepalive; bodies up to 64 KiB).
    bool keepAlive = false;
    // In the browser, `requestBody` leaves gzip-compressed with Content-Encoding: gzip
    // where the browser can compress and the page is not hidden, plain otherwise. Other
    // builds send `requestBody` as given (compress it before, with its header).
    bool gzipInBrowser = false;
};

enum class WebStatus {
    Running,          // not finished yet
    Ok,               // the whole body arrived with a 2xx status (or a file:// read)
    NetworkError,     // transport: bad address, no such host, refused, reset, TLS or certificate
    TimedOut,         // transport: the time-out ran out
    TooLarge,         // transport: the body passed maxBytes and was cut off
    RedirectRefused,  // transport: a redirect to something other than https, or too many
    Cancelled,        // transport: Cancel() or the request's destruction
    HttpError,        // the server answered with a status of 300 or more that was not followed
    BadContent,       // the body arrived but could not be decoded or written to its file
};

struct WebResult {
    WebStatus status = WebStatus::Running;
    // The HTTP status of the last response; 0 when none came (file://, transport errors).
    long httpStatus = 0;
    // Empty on success; otherwise one line saying what went wrong ("HTTP 404 Not Found",
    // "timed out after 10 s", ...).
    std::string error;
    // WebBody::Memory: the body; also kept for an HTTP error response.
    std::string body;
    // WebBody::Picture, on success.
    std::optional<Picture> picture;
    // Body bytes received.
    std::size_t bytesReceived = 0;
    // The last response's headers by lower-case name (a repeated header keeps its last value).
    // A 304 Not Modified answer to a conditional GET is an HttpError with httpStatus 304.
    std::map<std::string, std::string> headers;

    bool Ok() const { return status == WebStatus::Ok; }
    // The transfer failed before a complete response arrived.
    bool IsTransportError() const {
        return status != WebStatus::Running && status != WebStatus::Ok &&
               status != WebStatus::HttpError && status != WebStatus::BadContent;
    }
    bool IsHttpError() const { return status == WebStatus::HttpError; }
};

namespace detail {
struct WebJob;
}

class WebRequest : public AsyncOperation {
  public:
    // Starts a GET of `url` (http, https or file) on the worker pool. Game thread or any thread.
    static std::shared_ptr<WebRequest> Get(const std::string& url, WebRequestOptions options = {});
    // Starts a GET whose body replaces `file` once complete; on failure `file` is untouched.
    static std::shared_ptr<WebRequest> GetFile(const std::string& url, std::filesystem::path file,
                                               WebRequestOptions options = {});
    // Starts a GET whose body is decoded as a PNG or JPEG picture.
    static std::shared_ptr<WebRequest> GetPicture(const std::string& url,
                                                  WebRequestOptions options = {});

    // Cancels the transfer if it still runs.
    ~WebRequest() override;
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    bool IsDone() const override;
    // The share of the body received, from 0 to 1 (0 while the length is unknown).
    float Progress() const override;
    // Stops the transfer; it ends soon after with WebStatus::Cancelled.
    void Cancel();

    const std::string& Url() const;
    // The outcome; a result with WebStatus::Running until IsDone().
    const WebResult& Result() const;

  private:
    explicit WebRequest(std::shared_ptr<detail::WebJob> job);
    std::shared_ptr<detail::WebJob> job_;
};

// Performs a GET on the calling thread and returns once it is over. For services that run
// on a worker thread of their own; never call it on the game thread.
WebResult Fetch(const std::string& url, const WebRequestOptions& options = {});

}  // namespace platform::io
