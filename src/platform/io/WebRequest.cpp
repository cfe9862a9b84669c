// Web requests on libcurl.
//
// Guarantees: the game thread never blocks on a transfer; a request object may be dropped
// at any moment (its transfer is cancelled and the worker finishes on state that it shares
// with the request, so nothing dangles); the result is published once, before IsDone()
// turns true, and never changes after; a file target is replaced only by a complete body,
// through WriteFileAtomically; redirects are followed by hand so that each hop's address
// can be checked (https only) before any byte is sent to it.
#include "platform/io/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/AtomicFile.h"
#include "platform/core/Utf8.h"
#include "platform/io/FileUrl.h"
#include "platform/io/detail/WebRequestShared.h"

namespace platform::io {
namespace detail {

// Shared by the WebRequest that callers hold and the worker that runs it, each through its own
// shared_ptr, so whichever lets go last frees it. `url` and `options` are filled in before the job
// is submitted and are only read afterwards; the atomics are the only fields both sides touch
// while the transfer runs.
struct WebJob {
    std::string url;
    WebRequestOptions options;
    std::atomic<bool> cancelled{false};
    std::atomic<bool> done{false};
    std::atomic<float> progress{0.0f};
    // Written by the worker before `done` is set; read by others only after.
    WebResult result;
};

}  // namespace detail

namespace {

using detail::Failure;
using detail::SecondsText;
using detail::WebJob;

constexpr int MaxRedirects = 10;
// Up to four transfers run side by side; a fifth request waits in the queue until a worker is
// free.
constexpr std::size_t WorkerCount = 4;

// Both the pool's constructor and Perform call this, because Fetch reaches curl without ever
// creating the pool. call_once makes concurrent first calls wait until curl's global set-up is
// complete.
void InitialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The lower-case scheme of `url`, or empty when curl cannot parse it as an address.
std::string SchemeOf(const std::string& url) {
    CURLU* parsed = curl_url();
    if (!parsed) {
        return {};
    }
    std::string scheme;
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* part = nullptr;
        if (curl_url_get(parsed, CURLUPART_SCHEME, &part, 0) == CURLUE_OK && part) {
            scheme = part;
            curl_free(part);
        }
    }
    curl_url_cleanup(parsed);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return scheme;
}

// What the curl callbacks of one transfer share.
struct Transfer {
    // A reference, not a copy: the options must outlive the transfer. For queued requests they
    // live in the WebJob that the worker keeps alive, for Fetch in the caller's argument.
    const WebRequestOptions& options;
    // Null for Fetch and for file addresses, which nobody can cancel; Cancelled() then stays
    // false. `progress` may be null in the same way.
    const std::atomic<bool>* cancel;
    std::atomic<float>* progress;
    std::string body;
    std::string statusLine;
    std::map<std::string, std::string> headers;
    bool tooLarge = false;

    bool Cancelled() const { return cancel && cancel->load(std::memory_order_relaxed); }
};

// Returning anything but the number of bytes handed in makes curl abort with a write error. That
// code alone does not tell a cancel from an oversized body, so TransportFailure looks at the
// cancel flag and `tooLarge` to tell them apart.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (t->Cancelled()) {
        return 0;
    }
    // Compared by subtraction so that the sum cannot overflow. The body never grows past maxBytes,
    // so the difference cannot wrap either: with a limit of 100 and 90 bytes held, a chunk of 10
    // fits and one of 11 is refused whole.
    if (n > t->options.maxBytes - t->body.size()) {
        t->tooLarge = true;
        return 0;
    }
    t->body.append(data, n);
    return n;
}

// curl calls this once per header line, status line included. The blank line that ends a header
// block has no colon and is skipped.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    std::string_view line(data, n);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) {
        line.remove_suffix(1);
    }
    if (line.starts_with("HTTP/")) {
        t->statusLine = line;
        // One transfer can bring several header blocks, for example an interim 100 response or one
        // block per redirect hop. Clearing at each status line leaves only the last response's
        // headers.
        t->headers.clear();
    } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
        std::string name(line.substr(0, colon));
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) {
            value.remove_prefix(1);
        }
        t->headers[std::move(name)] = ValidUtf8(value);
    }
    return n;
}

// curl calls this regularly even when no data moves, so a cancel is noticed while connecting or
// waiting for a silent server, when OnBody would not run. A non-zero return aborts with
// CURLE_ABORTED_BY_CALLBACK.
int OnProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    if (t->Cancelled()) {
        return 1;
    }
    // `total` is 0 while the length is unknown; the test avoids a division by zero and leaves the
    // progress as it was.
    if (t->progress && total > 0) {
        // 1 is kept for the moment the result is published.
        const double share = static_cast<double>(now) / static_cast<double>(total);
        t->progress->store(static_cast<float>(std::min(share, 0.99)), std::memory_order_relaxed);
    }
    return 0;
}

// "HTTP 404 Not Found" from the status line "HTTP/1.1 404 Not Found".
std::string HttpErrorText(long code, std::string_view statusLine) {
    std::string text = "HTTP " + std::to_string(code);
    const auto firstSpace = statusLine.find(' ');
    if (firstSpace != std::string_view::npos) {
        const auto secondSpace = statusLine.find(' ', firstSpace + 1);
        // The reason phrase may be absent: "HTTP/2 404" has no second space and "HTTP/1.1 404 "
        // has nothing after it. Both give just "HTTP 404".
        if (secondSpace != std::string_view::npos && secondSpace + 1 < statusLine.size()) {
            text += ' ';
            // A server's reason phrase is outside text: it is quoted, but never as bytes
            // that are not UTF-8.
            text += ValidUtf8(statusLine.substr(secondSpace + 1));
        }
    }
    return text;
}

// The order of the tests decides the status. A time-out is reported as such even if a cancel
// arrived meanwhile, and the two flags are read before the generic case because an abort from
// OnBody reaches here as a plain write error.
WebResult TransportFailure(CURLcode code, const Transfer& t, const char* curlMessage) {
    if (code == CURLE_OPERATION_TIMEDOUT) {
        return Failure(WebStatus::TimedOut,
                       "timed out after " + SecondsText(t.options.timeoutSeconds) + " s");
    }
    if (t.Cancelled() || code == CURLE_ABORTED_BY_CALLBACK) {
        return Failure(WebStatus::Cancelled, "cancelled");
    }
    if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        return Failure(WebStatus::TooLarge, "response larger than the limit of " +
                                                std::to_string(t.options.maxBytes) + " bytes");
    }
    // curl does not fill the error buffer for every failure; when it is empty, the general text
    // for the code is used.
    return Failure(WebStatus::NetworkError,
                   ValidUtf8(curlMessage[0] != '\0' ? curlMessage : curl_easy_strerror(code)));
}

// Turns a complete 2xx body into the result its WebBody asks for.
WebResult Deliver(Transfer& t, long httpStatus) {
    WebResult result;
    result.httpStatus = httpStatus;
    // Taken before the switch, since the Memory case moves the body away.
    result.bytesReceived = t.body.size();
    std::string error;
    switch (t.options.body) {
        case WebBody::Memory:
            result.body = std::move(t.body);
            break;
        case WebBody::File:
            // Reported only after the body has arrived, so the failure still carries the HTTP
            // status and the byte count, as do the other BadContent results.
            if (t.options.file.empty()) {
                result.status = WebStatus::BadContent;
                result.error = "no file given for the download";
                return result;
            }
            if (!WriteFileAtomically(t.options.file, t.body, &error)) {
                result.status = WebStatus::BadContent;
                result.error = error;
                return result;
            }
            break;
        case WebBody::Picture:
            result.picture = Picture::Decode(t.body, &error, t.options.maxPixels);
            if (!result.picture) {
                result.status = WebStatus::BadContent;
                result.error = error;
                return result;
            }
            break;
    }
    result.status = WebStatus::Ok;
    return result;
}

// A file:// address is read here, not by curl, so that the path read is the one FileUrlPath
// gives (the one callers check), and at once on the calling thread: local work lands at a
// frame the game clock fixes, whatever the machine's load.
WebResult PerformFile(const std::string& url, const WebRequestOptions& options) {
    WebResult failure;
    std::optional<std::string> bytes = detail::ReadFileUrlBytes(url, options, failure);
    if (!bytes) {
        return failure;
    }
    // No cancel flag or progress is needed because nothing runs in parallel. Deliver uses only the
    // options and the body, so file contents are stored or decoded exactly like a downloaded body.
    Transfer t{options, nullptr, nullptr, std::move(*bytes), {}, {}, false};
    return Deliver(t, 0);
}

// Runs one request to its end on the calling thread, for workers and Fetch alike. A single curl
// handle is set up once and then reused for each redirect hop, which lets it keep connections open
// between hops. `cancel` and `progress` may be null.
WebResult Perform(const std::string& url, const WebRequestOptions& options,
                  const std::atomic<bool>* cancel, std::atomic<float>* progress) {
    if (IsFileUrl(url)) {
        return PerformFile(url, options);
    }
    InitialiseCurlOnce();
    const std::string scheme = SchemeOf(url);
    if (scheme != "http" && scheme != "https") {
        return Failure(WebStatus::NetworkError, scheme.empty()
                                                    ? "not a web address"
                                                    : "cannot request " + scheme + " addresses");
    }
    std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        return Failure(WebStatus::NetworkError, "cannot start a transfer");
    }
    CURL* h = curl.get();
    Transfer t{options, cancel, progress, {}, {}, {}, false};
    char curlMessage[CURL_ERROR_SIZE];
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, curlMessage);
    // Keeps curl from using signals for its time-outs, which is not workable with several threads
    // running transfers.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    // The loop below follows redirects itself; if curl followed them, the https check on each
    // target would be bypassed.
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(h, CURLOPT_USERAGENT, "dinopark/1.0");
    // Refuses an announced length over the limit before the body starts; OnBody catches
    // bodies of unknown length.
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE,
                     static_cast<curl_off_t>(std::min<std::uint64_t>(
                         options.maxBytes, std::numeric_limits<curl_off_t>::max())));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &t);
    // curl calls OnProgress only when this is switched off; without it, a stalled transfer would
    // not notice a cancel.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    // The comparison is exact: any other method text, "post" included, is sent as a GET.
    const bool post = options.method == "POST";
    if (post) {
        curl_easy_setopt(h, CURLOPT_POST, 1L);
        // curl keeps this pointer and does not copy the bytes, so `requestBody` must stay
        // unchanged until the last hop is over. The size is set separately, so the body may
        // contain zero bytes.
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, options.requestBody.data());
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(options.requestBody.size()));
    }
    std::unique_ptr<curl_slist, void (*)(curl_slist*)> headerList(nullptr, curl_slist_free_all);
    for (const auto& [name, value] : options.headers) {
        const std::string line = name + ": " + value;
        // A line break inside a name or value would end the header early and let the rest pass as
        // further headers or body.
        if (line.find_first_of("\r\n") != std::string::npos) {
            return Failure(WebStatus::NetworkError, "a request header holds a line break");
        }
        curl_slist* longer = curl_slist_append(headerList.get(), line.c_str());
        if (!longer) {
            return Failure(WebStatus::NetworkError, "cannot start a transfer");
        }
        // Appending to a non-empty list returns the same head. Ownership is therefore given up
        // before it is taken again; a plain reset could free the list it is about to hold. When
        // the append fails, the old list is still owned and gets freed.
        headerList.release();
        headerList.reset(longer);
    }
    if (post) {
        // A body is sent at once, not after a 100 Continue round trip.
        curl_slist* longer = curl_slist_append(headerList.get(), "Expect:");
        if (longer) {
            headerList.release();
            headerList.reset(longer);
        }
    }
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headerList.get());

    const auto start = std::chrono::steady_clock::now();
    std::string current = url;
    for (int hop = 0;; ++hop) {
        // The time-out covers all hops together, so each gets only what is left: with a limit of
        // 10 s and 4 s already spent, the next hop may take 6 s.
        if (options.timeoutSeconds > 0) {
            const double left =
                options.timeoutSeconds -
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (left <= 0) {
                return TransportFailure(CURLE_OPERATION_TIMEDOUT, t, "");
            }
            // At least 1 ms, because curl takes 0 as no time limit and a remainder of 0.0004 s
            // would be cut to 0.
            curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, std::max(1L, static_cast<long>(left * 1000)));
        }
        // Drops what the previous hop left, so a redirect page's text is neither mixed into the
        // final body nor counted against maxBytes.
        t.body.clear();
        t.statusLine.clear();
        curlMessage[0] = '\0';
        curl_easy_setopt(h, CURLOPT_URL, current.c_str());
        const CURLcode code = curl_easy_perform(h);
        if (code != CURLE_OK) {
            return TransportFailure(code, t, curlMessage);
        }
        long status = 0;
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
        // A 3xx answer without a Location header, such as 304, falls through to the HttpError
        // branch below, as does every 3xx answer to a POST.
        if (status >= 300 && status < 400 && !post) {
            char* location = nullptr;
            // curl gives the target as an absolute address, with a relative Location already
            // resolved. The string belongs to the handle, so it is copied into `current` before
            // the next transfer.
            curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &location);
            if (location) {
                const std::string target = SchemeOf(location);
                if (target != "https") {
                    auto result = Failure(WebStatus::RedirectRefused,
                                          "refused a redirect to a " +
                                              (target.empty() ? "malformed" : target) +
                                              " address; only https redirects are followed");
                    result.httpStatus = status;
                    return result;
                }
                // Hop 0 is the original address, so hop 10 is the request made after ten
                // redirects; if that one redirects again, the chain is refused.
                if (hop >= MaxRedirects) {
                    auto result =
                        Failure(WebStatus::RedirectRefused,
                                "more than " + std::to_string(MaxRedirects) + " redirects");
                    result.httpStatus = status;
                    return result;
                }
                current = location;
                continue;
            }
        }
        if (status >= 300) {
            auto result = Failure(WebStatus::HttpError, HttpErrorText(status, t.statusLine));
            result.httpStatus = status;
            result.bytesReceived = t.body.size();
            // The error page is kept whatever WebBody was asked for, and is neither written to the
            // target file nor decoded as a picture.
            result.body = std::move(t.body);
            result.headers = std::move(t.headers);
            return result;
        }
        WebResult delivered = Deliver(t, status);
        delivered.headers = std::move(t.headers);
        return delivered;
    }
}

// The fixed pool of worker threads that run the requests in the order they were made.
class WorkerPool {
  public:
    static WorkerPool& Instance() {
        static WorkerPool pool;
        return pool;
    }

    // Notifies after the lock is released, so the woken worker does not at once block on the
    // mutex.
    void Submit(std::shared_ptr<WebJob> job) {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(job));
        }
        wake_.notify_one();
    }

    // At exit: queued jobs end as cancelled, running ones are told to stop, workers joined.
    ~WorkerPool() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            for (auto& job : queue_) {
                // Without this, requests still queued at exit would report Running for good, as no
                // worker will take them any more.
                Finish(*job, Failure(WebStatus::Cancelled, "cancelled"));
            }
            queue_.clear();
            for (WebJob* job : running_) {
                job->cancelled.store(true);
            }
        }
        wake_.notify_all();
        for (auto& worker : workers_) {
            worker.join();
        }
    }

  private:
    WorkerPool() {
        InitialiseCurlOnce();
        for (std::size_t i = 0; i < WorkerCount; ++i) {
            workers_.emplace_back([this] { Work(); });
        }
    }

    // The order matters: the result is complete before the release store to `done`, which pairs
    // with the acquire load in IsDone(). A thread that sees `done` as true therefore also sees the
    // whole result. Nothing may write to the result after this.
    static void Finish(WebJob& job, WebResult result) {
        job.result = std::move(result);
        job.progress.store(1.0f, std::memory_order_relaxed);
        job.done.store(true, std::memory_order_release);
    }

    void Work() {
        std::unique_lock lock(mutex_);
        while (true) {
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // The wait ends with an empty queue only when the pool is stopping, so this is the
            // worker's way out.
            if (queue_.empty()) {
                return;
            }
            std::shared_ptr<WebJob> job = std::move(queue_.front());
            queue_.pop_front();
            running_.push_back(job.get());
            // The transfer runs without the lock, so other workers can take jobs and Submit never
            // waits for the network.
            lock.unlock();
            // A request dropped while still queued ends here without opening a connection.
            Finish(*job, job->cancelled.load()
                             ? Failure(WebStatus::Cancelled, "cancelled")
                             : Perform(job->url, job->options, &job->cancelled, &job->progress));
            lock.lock();
            // Removed under the lock while `job` still holds its reference, so each pointer the
            // destructor finds in `running_` is valid.
            running_.erase(std::find(running_.begin(), running_.end(), job.get()));
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<WebJob>> queue_;
    std::vector<WebJob*> running_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

// A shared result whose status is Running by default. Result() returns it so that callers never
// touch a job's result while a worker may be writing it.
const WebResult& RunningResult() {
    static const WebResult running;
    return running;
}

}  // namespace

std::shared_ptr<WebRequest> WebRequest::Get(const std::string& url, WebRequestOptions options) {
    auto job = std::make_shared<WebJob>();
    job->url = url;
    job->options = std::move(options);
    // No other thread knows the job yet, so its result can be written directly; the returned
    // request is already done.
    if (IsFileUrl(url)) {
        job->result = PerformFile(job->url, job->options);
        job->progress.store(1.0f, std::memory_order_relaxed);
        job->done.store(true, std::memory_order_release);
    } else {
        WorkerPool::Instance().Submit(job);
    }
    // The constructor is private, which rules out make_shared here.
    return std::shared_ptr<WebRequest>(new WebRequest(std::move(job)));
}

WebRequest::WebRequest(std::shared_ptr<detail::WebJob> job) : job_(std::move(job)) {}

WebRequest::~WebRequest() {
    // Does not wait for the worker, which holds its own reference to the job. On a finished
    // request the flag has no effect.
    Cancel();
}

bool WebRequest::IsDone() const {
    return job_->done.load(std::memory_order_acquire);
}

float WebRequest::Progress() const {
    return job_->progress.load(std::memory_order_relaxed);
}

void WebRequest::Cancel() {
    job_->cancelled.store(true, std::memory_order_relaxed);
}

const std::string& WebRequest::Url() const {
    return job_->url;
}

const WebResult& WebRequest::Result() const {
    return IsDone() ? job_->result : RunningResult();
}

WebResult Fetch(const std::string& url, const WebRequestOptions& options) {
    return Perform(url, options, nullptr, nullptr);
}

}  // namespace platform::io
