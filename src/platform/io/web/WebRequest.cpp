// Web requests in the browser, on the page's own fetch().
//
// Guarantees, as on the native build: the game thread never blocks on a
// transfer; a request object may be dropped at any moment (the transfer is
// aborted and its job stays in the table below until the browser reports the
// end, so nothing dangles); the result is published once and never changes; a
// file target is replaced only by a complete body; the time-out and the size
// limit end the transfer (an announced length over the limit before the body
// starts, a body that grows past it as soon as it does).
//
// Why fetch() and not the toolchain's XHR wrapper: closing one of its requests
// in flight does not abort the XHR, whose handlers then write into the freed
// request record; and it offers no way to stop a body at a size limit.
//
// Differences the browser imposes: redirects are followed by the browser, so
// the rule "https only" is applied to the final address (a body that arrived
// through a redirect to anything else is refused, never used); certificate
// checks are the browser's. Pictures from the network are decoded by the
// browser's own decoder (see DecodeInBrowser below), never by code in the game.
//
// There are no worker threads in the page: the browser runs the transfer and
// calls back into the game between frames.
#include <emscripten.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <optional>
#include <unordered_map>

#include "platform/core/AtomicFile.h"
#include "platform/io/FileUrl.h"
#include "platform/io/WebRequest.h"
#include "platform/io/detail/WebRequestShared.h"
#include "platform/io/web/ServiceJobScope.h"

namespace platform::io {
namespace detail {

struct WebJob {
    int id = 0;
    std::string url;
    WebRequestOptions options;
    bool done = false;
    float progress = 0.0f;
    WebResult result;
};

}  // namespace detail

namespace {

using detail::Failure;
using detail::SecondsText;
using detail::WebJob;

// Jobs the browser still works on, by id; the browser's callbacks find them here.
std::unordered_map<int, std::shared_ptr<WebJob>>& InFlight() {
    static std::unordered_map<int, std::shared_ptr<WebJob>> jobs;
    return jobs;
}

int NextId() {
    static int id = 0;
    return ++id;
}

void Finish(WebJob& job, WebResult result) {
    job.result = std::move(result);
    job.progress = 1.0f;
    job.done = true;
}

std::string LowerScheme(const std::string& url) {
    const auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0) {
        return {};
    }
    std::string scheme = url.substr(0, colon);
    for (char& c : scheme) {
        const bool ok =
            std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
        if (!ok) {
            return {};
        }
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return scheme;
}

// A file:// address names a file of the page's own file system (the game's
// data package and the data directory): read at once, at the path FileUrlPath
// gives, as on the native build.
WebResult ReadFileUrl(const std::string& url, const WebRequestOptions& options) {
    WebResult failure;
    std::optional<std::string> bytes = detail::ReadFileUrlBytes(url, options, failure);
    if (!bytes) {
        return failure;
    }
    std::string error;
    WebResult result;
    result.bytesReceived = bytes->size();
    switch (options.body) {
        case WebBody::Memory:
            result.body = std::move(*bytes);
            break;
        case WebBody::File:
            if (options.file.empty() || !WriteFileAtomically(options.file, *bytes, &error)) {
                return Failure(WebStatus::BadContent,
                               options.file.empty() ? "no file given for the download" : error);
            }
            break;
        case WebBody::Picture:
            // The game's own files: decoded in the game (see web/Picture.cpp).
            result.picture = Picture::Decode(*bytes, &error, options.maxPixels);
            if (!result.picture) {
                return Failure(WebStatus::BadContent, error);
            }
            break;
    }
    result.status = WebStatus::Ok;
    return result;
}

// clang-format off
// Starts the transfer of job `id` in the browser. `picture` asks the browser to
// decode the body as a PNG or JPEG picture of at most `maxPixels` pixels.
// The end comes through dp_web_request_end.
// `method`, `body` (`bodyLength` bytes), `headersJson` (a JSON array of [name, value]) and
// `keepAlive` (the request may outlive the page) shape the request; the answer's ETag,
// Last-Modified and Retry-After come back as "name\nvalue\n" lines. `gzip` sends the body
// gzip-compressed (Content-Encoding: gzip) where the browser can and the page is visible.
EM_JS(void, dp_web_request_start,
      (int id, const char* urlText, double timeoutMs, double maxBytes, int picture,
       double maxPixels, const char* methodText, const char* body, int bodyLength,
       const char* headersJson, int keepAlive, int gzip),
      {
          var url = UTF8ToString(urlText);
          var init = {signal : null, redirect : "follow", credentials : "omit"};
          init.method = UTF8ToString(methodText);
          var headerList = JSON.parse(UTF8ToString(headersJson));
          if (headerList.length)
              init.headers = headerList;
          if (bodyLength > 0)
              init.body = HEAPU8.slice(body, body + bodyLength);
          if (keepAlive)
              init.keepalive = true;
          var jobs = Module.dpWebRequests || (Module.dpWebRequests = {});
          var controller = new AbortController();
          var job = {controller : controller, why : ""};
          jobs[id] = job;
          init.signal = controller.signal;
          var answerHeaders = "";
          // No escapes in this code: it is kept as a string, where they would not survive.
          var nl = String.fromCharCode(10);
          var end = function(kind, status, text, bytes, width, height) {
              if (jobs[id] !== job)
                  return;
              delete jobs[id];
              if (job.timer)
                  clearTimeout(job.timer);
              text = text || "";
              var textSize = lengthBytesUTF8(text) + 1;
              var textPtr = _malloc(textSize);
              stringToUTF8(text, textPtr, textSize);
              var dataPtr = 0;
              var length = 0;
              if (bytes && bytes.length) {
                  length = bytes.length;
                  dataPtr = _malloc(length);
                  HEAPU8.set(bytes, dataPtr);
              }
              var headersSize = lengthBytesUTF8(answerHeaders) + 1;
              var headersPtr = _malloc(headersSize);
              stringToUTF8(answerHeaders, headersPtr, headersSize);
              _dp_web_request_end(id, kind, status, textPtr, dataPtr, length, width, height,
                                  headersPtr);
          };
          job.end = end;
          // Kinds: 0 ok, 1 network, 2 timed out, 3 too large, 4 redirect refused,
          // 5 cancelled, 6 HTTP error, 7 bad content.
          var fail = function(e) {
              if (job.why == "timeout")
                  end(2, 0, "", null, 0, 0);
              else if (job.why == "large")
                  end(3, 0, "", null, 0, 0);
              else if (job.why == "cancel")
                  end(5, 0, "", null, 0, 0);
              else
                  end(1, 0, (e && e.message) ? e.message : String(e), null, 0, 0);
          };
          if (timeoutMs > 0) {
              job.timer = setTimeout(
                  function() {
                      job.why = "timeout";
                      controller.abort();
                  },
                  timeoutMs);
          }
          var decode = function(bytes) {
              var png = bytes.length >= 8 && bytes[0] == 0x89 && bytes[1] == 0x50 &&
                        bytes[2] == 0x4E && bytes[3] == 0x47;
              var jpeg =
                  bytes.length >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
              if (!png && !jpeg)
                  return Promise.reject(new Error("not a PNG or JPEG picture"));
              var blob = new Blob([bytes], {
                  type:
                      png ? "image/png" : "image/jpeg"
              });
              return createImageBitmap(blob,
                                       {premultiplyAlpha : "none", colorSpaceConversion : "none"})
                  .catch(function(e) {
                      throw new Error("damaged " + (png ? "PNG" : "JPEG") + " picture");
                  })
                  .then(function(image) {
                      var w = image.width, h = image.height;
                      if (w == 0 || h == 0)
                          throw new Error("picture has no pixels");
                      if (w * h > maxPixels)
                          throw new Error("picture of " + w + " x " + h +
                                          " pixels is larger than the limit of " + maxPixels +
                                          " pixels");
                      var canvas = new OffscreenCanvas(w, h);
                      var context = canvas.getContext("2d");
                      context.drawImage(image, 0, 0);
                      image.close();
                      var pixels = context.getImageData(0, 0, w, h).data;
                      return {pixels : new Uint8Array(pixels.buffer), width : w, height : h};
                  });
          };
          var start = function() {
          fetch(url, init)
              .then(function(response) {
                  ["etag", "last-modified", "retry-after"].forEach(function(name) {
                      var value = response.headers.get(name);
                      if (value !== null)
                          answerHeaders += name + nl + value.split(nl).join(" ") + nl;
                  });
                  if (response.redirected && !response.url.startsWith("https:")) {
                      job.why = "redirect";
                      controller.abort();
                      end(4, response.status, response.url.split(":")[0], null, 0, 0);
                      return;
                  }
                  var announced = Number(response.headers.get("Content-Length"));
                  if (announced > maxBytes) {
                      job.why = "large";
                      controller.abort();
                      end(3, 0, "", null, 0, 0);
                      return;
                  }
                  var chunks = [];
                  var received = 0;
                  var reader = response.body ? response.body.getReader() : null;
                  var finish = function() {
                      var bytes = new Uint8Array(received);
                      var at = 0;
                      for (var i = 0; i < chunks.length; ++i) {
                          bytes.set(chunks[i], at);
                          at += chunks[i].length;
                      }
                      if (response.status < 200 || response.status >= 300) {
                          end(6, response.status, response.statusText, bytes, 0, 0);
                      } else if (picture) {
                          return decode(bytes).then(
                              function(p) {
                                  end(0, response.status, "", p.pixels, p.width, p.height);
                              },
                              function(e) { end(7, response.status, e.message, null, 0, 0); });
                      } else {
                          end(0, response.status, "", bytes, 0, 0);
                      }
                  };
                  if (!reader)
                      return finish();
                  var pump = function() {
                      return reader.read().then(function(part) {
                          if (part.done)
                              return finish();
                          received += part.value.length;
                          if (received > maxBytes) {
                              job.why = "large";
                              controller.abort();
                              end(3, 0, "", null, 0, 0);
                              return;
                          }
                          chunks.push(part.value);
                          if (announced > 0 && jobs[id] === job)
                              _dp_web_request_progress(id, Math.min(received / announced, 0.99));
                          return pump();
                      });
                  };
                  return pump();
              })
              .catch(fail);
          };
          // A hidden page may be closed at any moment: its last batch leaves at once, plain,
          // rather than after a stream the closing page might not let finish. A cancel or a
          // time-out meanwhile aborts the signal, so the fetch then fails at once.
          var hidden = typeof document !== "undefined" && document.hidden;
          if (gzip && init.body && typeof CompressionStream === "function" && !hidden) {
              new Response(new Blob([init.body]).stream().pipeThrough(
                               new CompressionStream("gzip")))
                  .arrayBuffer()
                  .then(
                      function(packed) {
                          init.body = new Uint8Array(packed);
                          init.headers = (init.headers || []).concat([[ "Content-Encoding", "gzip" ]]);
                          start();
                      },
                      function() { start(); });
          } else {
              start();
          }
      });

EM_JS(void, dp_web_request_abort, (int id), {
    var jobs = Module.dpWebRequests;
    var job = jobs && jobs[id];
    if (!job)
        return;
    job.why = "cancel";
    job.controller.abort();
    // fetch() rejects on a later turn; the game hears of the end at once.
    job.end(5, 0, "", null, 0, 0);
});
// clang-format on

}  // namespace

namespace detail {

// The browser's report of the end of job `id`; `text` and `data` are the
// caller's to free.
extern "C" EMSCRIPTEN_KEEPALIVE void dp_web_request_end(int id, int kind, int status, char* text,
                                                        std::uint8_t* data, int length, int width,
                                                        int height, char* headers) {
    std::unique_ptr<char, void (*)(void*)> ownedText(text, std::free);
    std::unique_ptr<char, void (*)(void*)> ownedHeaders(headers, std::free);
    std::unique_ptr<std::uint8_t, void (*)(void*)> ownedData(data, std::free);
    auto found = InFlight().find(id);
    if (found == InFlight().end()) {
        return;
    }
    std::shared_ptr<WebJob> job = std::move(found->second);
    InFlight().erase(found);
    const std::string message = text ? text : "";
    const std::string_view bytes(reinterpret_cast<const char*>(data), data ? length : 0);
    WebResult result;
    result.httpStatus = status;
    result.bytesReceived = bytes.size();
    switch (kind) {
        case 0: {
            std::string error;
            switch (job->options.body) {
                case WebBody::Memory:
                    result.body = std::string(bytes);
                    break;
                case WebBody::File:
                    if (job->options.file.empty()) {
                        Finish(*job,
                               Failure(WebStatus::BadContent, "no file given for the download"));
                        return;
                    }
                    if (!WriteFileAtomically(job->options.file, bytes, &error)) {
                        Finish(*job, Failure(WebStatus::BadContent, error));
                        return;
                    }
                    break;
                case WebBody::Picture: {
                    Picture picture;
                    picture.width = width;
                    picture.height = height;
                    picture.rgba.assign(data, data + length);
                    if (width <= 0 || height <= 0 ||
                        picture.rgba.size() != static_cast<std::size_t>(width) * height * 4) {
                        Finish(*job, Failure(WebStatus::BadContent, "picture has no pixels"));
                        return;
                    }
                    result.picture = std::move(picture);
                    result.bytesReceived = 0;
                    break;
                }
            }
            result.status = WebStatus::Ok;
            break;
        }
        case 1:
            result = Failure(WebStatus::NetworkError,
                             message.empty() ? "network error" : "network error: " + message);
            break;
        case 2:
            result = Failure(WebStatus::TimedOut,
                             "timed out after " + SecondsText(job->options.timeoutSeconds) + " s");
            break;
        case 3:
            result =
                Failure(WebStatus::TooLarge, "response larger than the limit of " +
                                                 std::to_string(job->options.maxBytes) + " bytes");
            break;
        case 4:
            result = Failure(WebStatus::RedirectRefused,
                             "refused a redirect to a " + message +
                                 " address; only https redirects are followed");
            result.httpStatus = status;
            break;
        case 5:
            result = Failure(WebStatus::Cancelled, "cancelled");
            break;
        case 6:
            result.status = WebStatus::HttpError;
            result.error =
                "HTTP " + std::to_string(status) + (message.empty() ? "" : " " + message);
            result.body = std::string(bytes);
            break;
        default:
            result = Failure(WebStatus::BadContent, message);
            result.httpStatus = status;
            break;
    }
    // "name\nvalue\n" lines, names already lower-case.
    std::string_view lines(headers ? headers : "");
    while (!lines.empty()) {
        const auto nameEnd = lines.find('\n');
        if (nameEnd == std::string_view::npos) {
            break;
        }
        const auto valueEnd = lines.find('\n', nameEnd + 1);
        const std::string_view value =
            lines.substr(nameEnd + 1, valueEnd == std::string_view::npos ? std::string_view::npos
                                                                         : valueEnd - nameEnd - 1);
        result.headers[std::string(lines.substr(0, nameEnd))] = std::string(value);
        if (valueEnd == std::string_view::npos) {
            break;
        }
        lines.remove_prefix(valueEnd + 1);
    }
    Finish(*job, std::move(result));
}

extern "C" EMSCRIPTEN_KEEPALIVE void dp_web_request_progress(int id, double share) {
    auto found = InFlight().find(id);
    if (found != InFlight().end()) {
        found->second->progress = static_cast<float>(share);
    }
}

}  // namespace detail

std::shared_ptr<WebRequest> WebRequest::Get(const std::string& url, WebRequestOptions options) {
    auto job = std::make_shared<WebJob>();
    job->id = NextId();
    job->url = url;
    job->options = std::move(options);
    const std::string scheme = LowerScheme(url);
    if (IsFileUrl(url)) {
        Finish(*job, ReadFileUrl(url, job->options));
    } else if (scheme != "http" && scheme != "https") {
        Finish(*job, Failure(WebStatus::NetworkError,
                             scheme.empty() ? "not a web address"
                                            : "cannot request " + scheme + " addresses"));
    } else if (ServiceJobScope::Inside()) {
        // A service job runs to its end between two frames; the browser could
        // not deliver the answer while it waits, so it is told at once.
        Finish(*job, Failure(WebStatus::NetworkError,
                             "a service cannot wait for a web request in the browser"));
    } else {
        InFlight()[job->id] = job;
        nlohmann::json headers = nlohmann::json::array();
        for (const auto& [name, value] : job->options.headers) {
            headers.push_back({name, value});
        }
        const std::string headersJson =
            headers.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        dp_web_request_start(
            job->id, url.c_str(),
            job->options.timeoutSeconds > 0 ? job->options.timeoutSeconds * 1000.0 : 0.0,
            static_cast<double>(job->options.maxBytes), job->options.body == WebBody::Picture,
            static_cast<double>(job->options.maxPixels), job->options.method.c_str(),
            job->options.requestBody.data(), static_cast<int>(job->options.requestBody.size()),
            headersJson.c_str(), job->options.keepAlive ? 1 : 0,
            job->options.gzipInBrowser ? 1 : 0);
    }
    return std::shared_ptr<WebRequest>(new WebRequest(std::move(job)));
}

WebRequest::WebRequest(std::shared_ptr<detail::WebJob> job) : job_(std::move(job)) {}

WebRequest::~WebRequest() {
    Cancel();
}

bool WebRequest::IsDone() const {
    return job_->done;
}

float WebRequest::Progress() const {
    return job_->progress;
}

void WebRequest::Cancel() {
    if (!job_->done) {
        dp_web_request_abort(job_->id);
    }
}

const std::string& WebRequest::Url() const {
    return job_->url;
}

const WebResult& WebRequest::Result() const {
    static const WebResult running;
    return job_->done ? job_->result : running;
}

WebResult Fetch(const std::string& url, const WebRequestOptions& options) {
    // Only the page's own files can be read without returning to the browser.
    if (IsFileUrl(url)) {
        return ReadFileUrl(url, options);
    }
    return Failure(WebStatus::NetworkError, "a blocking web request cannot be made in the browser");
}

}  // namespace platform::io
