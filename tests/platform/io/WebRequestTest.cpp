/*
 * Checks web requests end to end against a small HTTP server that runs inside the test process.
 * The fixture registers canned routes and then starts the server; a test turns a route into an
 * address, starts a request, and lets Finished poll it until it is done and hand back its result.
 * The checks then tell apart success, HTTP errors, transport errors and content that cannot be
 * used, and look at what was left in memory or on disk. The TLS test runs its own pair of servers,
 * and the last tests reach the same results from a script routine and through the blocking Fetch.
 */
#include "platform/io/WebRequest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "TestPictures.h"
#include "common/HttpTestServer.h"
#include "common/TempDir.h"
#include "common/TestWorld.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Script.h"

namespace {

using namespace std::chrono_literals;
using platform::io::Fetch;
using platform::io::WebBody;
using platform::io::WebRequest;
using platform::io::WebRequestOptions;
using platform::io::WebResult;
using platform::io::WebStatus;

// Its length of 1048576 bytes is a whole multiple of the 64 KiB pieces that the chunked route
// sends, so that route never reads past the end.
const std::string Megabyte(1024 * 1024, 'd');

// Polls like the game thread does, for at most `limit`.
bool WaitDone(const WebRequest& request, std::chrono::seconds limit = 10s) {
    // A steady clock keeps the limit right even if the system time is changed during the wait.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!request.IsDone()) {
        // The time is looked at only after IsDone has said no, so a request that finishes during
        // the last sleep still counts as done.
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Polls the request to its end and returns a copy of the result. Taking the pointer by value keeps
// the request alive meanwhile, so callers can pass what Get returns directly. A wait that runs out
// only records a failure with the address; the result is still returned as it stands then.
WebResult Finished(std::shared_ptr<WebRequest> request) {
    EXPECT_TRUE(WaitDone(*request)) << request->Url();
    return request->Result();
}

// Counts the direct entries, subfolders included, so a leftover partial file shows up whatever its
// name. The folder must exist, since the iterator throws otherwise.
size_t FilesIn(const std::filesystem::path& folder) {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                             std::filesystem::directory_iterator()));
}

// A script that downloads from a routine, as the game's scripts do.
class Downloader : public platform::Script {
  public:
    // The address is taken by value because the coroutine keeps its own copy of it; a reference to
    // the caller's temporary string would dangle once the routine is suspended.
    platform::Routine Download(std::string url) {
        auto request = WebRequest::Get(url);
        co_await request;
        body = request->Result().body;
        // Set last, so that whoever sees it true can already read the body.
        finished = true;
    }
    std::string body;
    bool finished = false;
};

class WebRequestTest : public ::testing::Test {
  protected:
    void SetUp() override {
        server_.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("Hello, park", "text/plain");
        });
        server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            // Longer than the 10 s that WaitDone allows, so a test that uses this route passes
            // only if the request ends by cancelling or timing out, not by an answer.
            server_.SleepUnlessStopping(30s);
            res.set_content("late", "text/plain");
        });
        server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such page", "text/plain");
        });
        server_.Get("/broken",
                    [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
        // set_content announces the full length in the response header, so a client can see that
        // the body is too big before reading it.
        server_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(Megabyte, "application/octet-stream");
        });
        // A chunked response carries no total length, so a size limit can only be enforced by
        // counting the bytes as they arrive.
        server_.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider(
                "application/octet-stream", [](size_t offset, httplib::DataSink& sink) {
                    // The offset is what has been sent so far: sixteen calls write 65536 bytes
                    // each, and the next one sees 1048576 and ends the body.
                    if (offset >= Megabyte.size()) {
                        sink.done();
                        return true;
                    }
                    return sink.write(Megabyte.data() + offset, 64 * 1024);
                });
        });
        server_.Get("/target", [this](const httplib::Request&, httplib::Response& res) {
            // Counted to prove that refused redirects never get here. The counter is atomic
            // because handlers run on the server's threads while the test reads it.
            ++targetHits_;
            res.set_content("redirected", "text/plain");
        });
        server_.Get("/to-http", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect(server_.Url("/target"));
        });
        server_.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/hostname");
        });
        server_.Get("/to-ftp", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("ftp://127.0.0.1/target");
        });
        server_.Get("/relative", [](const httplib::Request&, httplib::Response& res) {
            // A relative target takes its scheme from the page it came from, here plain http, so
            // it has to be refused like the absolute one.
            res.set_redirect("/target", 301);
        });
        server_.Get("/icon.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(iotest::GradientPng(8, 4), "image/png");
        });
        server_.Get("/icon.jpg", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(*iotest::Gradient(16, 16).EncodeJpeg(), "image/jpeg");
        });
        // Comes after all routes are registered, so the table of handlers does not change while
        // requests are being served.
        server_.Start();
    }

    testutil::HttpTestServer server_;
    std::atomic<int> targetHits_{0};
    testutil::TempDir dir_;
};

TEST_F(WebRequestTest, GetsIntoMemory) {
    auto request = WebRequest::Get(server_.Url("/hello"));
    const WebResult result = Finished(request);
    EXPECT_EQ(result.status, WebStatus::Ok);
    EXPECT_TRUE(result.Ok());
    EXPECT_EQ(result.httpStatus, 200);
    EXPECT_EQ(result.body, "Hello, park");
    EXPECT_EQ(result.bytesReceived, 11u);
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(request->Progress(), 1.0f);

    // Passes without any options, so the default size limit has to let a megabyte through.
    const WebResult big = Finished(WebRequest::Get(server_.Url("/big")));
    EXPECT_TRUE(big.Ok()) << big.error;
    EXPECT_EQ(big.body.size(), Megabyte.size());
}

TEST_F(WebRequestTest, ResultReadsAsRunningUntilDone) {
    auto request = WebRequest::Get(server_.Url("/slow"));
    // Gives the request time to get going, so that the cancel below meets one that is under way.
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(request->IsDone());
    EXPECT_EQ(request->Result().status, WebStatus::Running);
    EXPECT_FALSE(request->Result().IsTransportError());
    request->Cancel();
    // Cancel is not expected to take effect at once, so the request is polled to its end before
    // the status is read.
    const WebResult result = Finished(request);
    EXPECT_EQ(result.status, WebStatus::Cancelled);
    EXPECT_TRUE(result.IsTransportError());
}

// A server that answers with an error status gives HttpError and a status code; a request that
// never gets an answer gives NetworkError and status 0. The path /nowhere has no route, so its 404
// comes from the server itself.
TEST_F(WebRequestTest, HttpErrorStatusesAreToldApartFromTransportErrors) {
    const struct {
        const char* path;
        long status;
        const char* error;
    } cases[] = {
        {"/missing", 404, "HTTP 404 Not Found"},
        {"/broken", 500, "HTTP 500 Internal Server Error"},
        {"/nowhere", 404, "HTTP 404 Not Found"},
    };
    for (const auto& c : cases) {
        const WebResult result = Finished(WebRequest::Get(server_.Url(c.path)));
        EXPECT_EQ(result.status, WebStatus::HttpError) << c.path;
        EXPECT_TRUE(result.IsHttpError());
        EXPECT_FALSE(result.IsTransportError());
        EXPECT_EQ(result.httpStatus, c.status);
        EXPECT_EQ(result.error, c.error);
    }
    // The body of an error page is kept, so callers can read the server's explanation.
    EXPECT_EQ(Finished(WebRequest::Get(server_.Url("/missing"))).body, "no such page");

    // Nothing listens on port 1.
    const WebResult refused = Finished(WebRequest::Get("http://127.0.0.1:1/hello"));
    EXPECT_EQ(refused.status, WebStatus::NetworkError);
    EXPECT_TRUE(refused.IsTransportError());
    EXPECT_FALSE(refused.IsHttpError());
    EXPECT_EQ(refused.httpStatus, 0);
    EXPECT_FALSE(refused.error.empty());

    // Unusable addresses are reported through the result like any other failure, so callers need
    // no separate check before they start a request.
    for (const char* address : {"not an address", "ftp://127.0.0.1/x", "gopher://127.0.0.1/"}) {
        const WebResult result = Finished(WebRequest::Get(address));
        EXPECT_EQ(result.status, WebStatus::NetworkError) << address;
        EXPECT_FALSE(result.error.empty());
    }
}

TEST_F(WebRequestTest, TimesOut) {
    WebRequestOptions options;
    // Far below the 30 s that the slow route sleeps, so only the time limit can end this request.
    // The message repeats the limit as it was given.
    options.timeoutSeconds = 0.2;
    const WebResult result = Finished(WebRequest::Get(server_.Url("/slow"), options));
    EXPECT_EQ(result.status, WebStatus::TimedOut);
    EXPECT_TRUE(result.IsTransportError());
    EXPECT_EQ(result.error, "timed out after 0.2 s");
}

TEST_F(WebRequestTest, CutsOffResponsesOverTheSizeLimit) {
    // Covers both ways of noticing the excess: from the announced length and while counting
    // chunks. Neither may leave a truncated body behind.
    for (const char* path : {"/big", "/big-chunked"}) {
        WebRequestOptions options;
        options.maxBytes = 1000;
        const WebResult result = Finished(WebRequest::Get(server_.Url(path), options));
        EXPECT_EQ(result.status, WebStatus::TooLarge) << path;
        EXPECT_TRUE(result.IsTransportError());
        EXPECT_EQ(result.error, "response larger than the limit of 1000 bytes");
        EXPECT_TRUE(result.body.empty());
    }
    WebRequestOptions exact;
    // The limit is inclusive: a body of exactly 1048576 bytes still passes.
    exact.maxBytes = Megabyte.size();
    EXPECT_TRUE(Finished(WebRequest::Get(server_.Url("/big-chunked"), exact)).Ok());
}

TEST_F(WebRequestTest, RefusesRedirectsToAnythingButHttps) {
    for (const char* path : {"/to-http", "/to-file", "/to-ftp", "/relative"}) {
        const WebResult result = Finished(WebRequest::Get(server_.Url(path)));
        EXPECT_EQ(result.status, WebStatus::RedirectRefused) << path;
        EXPECT_TRUE(result.IsTransportError());
        // Only the common part is compared, since the start of the message names the scheme that
        // was refused.
        EXPECT_NE(result.error.find("only https redirects are followed"), std::string::npos)
            << result.error;
        EXPECT_TRUE(result.body.empty());
    }
    EXPECT_EQ(Finished(WebRequest::Get(server_.Url("/to-http"))).error,
              "refused a redirect to a http address; only https redirects are followed");
    // Covers the three requests whose redirects lead to /target: a refusal has to happen before
    // the new address is contacted, not after its answer is read.
    EXPECT_EQ(targetHits_.load(), 0);
}

TEST_F(WebRequestTest, DownloadsToAFileAndLeavesNoPartialFileOnFailure) {
    const auto folder = dir_ / "data";
    const auto file = folder / "result.txt";
    // The test does not create the data folder itself, so the download has to. The body stays
    // empty because the content went to the file.
    WebResult ok = Finished(WebRequest::GetFile(server_.Url("/hello"), file));
    EXPECT_TRUE(ok.Ok()) << ok.error;
    EXPECT_TRUE(ok.body.empty());
    EXPECT_EQ(platform::ReadWholeFile(file), "Hello, park");

    WebRequestOptions small;
    small.maxBytes = 1000;
    const struct {
        const char* path;
        // The failures are an HTTP error, a limit passed in the middle of the transfer, and one
        // that the announced length already exceeds.
        WebRequestOptions options;
    } failures[] = {{"/missing", {}}, {"/big-chunked", small}, {"/big", small}};
    for (const auto& f : failures) {
        EXPECT_FALSE(Finished(WebRequest::GetFile(server_.Url(f.path), file, f.options)).Ok())
            << f.path;
        // A failed download must leave the earlier file as it was, so new content may replace it
        // only once it is complete. The count of one entry shows that no temporary file stays
        // beside it.
        EXPECT_EQ(platform::ReadWholeFile(file), "Hello, park") << f.path;
        EXPECT_EQ(FilesIn(folder), 1u) << f.path;
    }
    // The same failure with no earlier file must not create one.
    const auto fresh = folder / "never.bin";
    EXPECT_FALSE(Finished(WebRequest::GetFile(server_.Url("/big"), fresh, small)).Ok());
    EXPECT_FALSE(std::filesystem::exists(fresh));
    EXPECT_EQ(FilesIn(folder), 1u);

    // A folder in the way of the file is a content failure, after a complete transfer.
    std::filesystem::create_directories(folder / "blocked");
    const WebResult blocked =
        Finished(WebRequest::GetFile(server_.Url("/hello"), folder / "blocked"));
    EXPECT_EQ(blocked.status, WebStatus::BadContent);
    // The bytes did arrive, so this belongs to neither group of errors: callers that test only for
    // transport errors will miss it.
    EXPECT_FALSE(blocked.IsTransportError());
    EXPECT_FALSE(blocked.error.empty());
}

TEST_F(WebRequestTest, ReadsFileAddresses) {
    ASSERT_TRUE(platform::WriteFileAtomically(dir_ / "games.json", R"({"Games":[]})"));
    const std::string url = "file://" + (dir_ / "games.json").string();
    const WebResult result = Finished(WebRequest::Get(url));
    EXPECT_TRUE(result.Ok()) << result.error;
    EXPECT_EQ(result.body, R"({"Games":[]})");
    // No HTTP exchange takes place, so the status code stays 0 even on success; use Ok to tell
    // whether it worked.
    EXPECT_EQ(result.httpStatus, 0);

    const WebResult absent = Finished(WebRequest::Get("file://" + (dir_ / "absent.json").string()));
    EXPECT_EQ(absent.status, WebStatus::NetworkError);
    EXPECT_FALSE(absent.error.empty());

    WebRequestOptions noFiles;
    noFiles.allowFileUrls = false;
    // The same address has just succeeded, so the option alone causes the refusal.
    const WebResult refused = Finished(WebRequest::Get(url, noFiles));
    EXPECT_EQ(refused.status, WebStatus::NetworkError);
    EXPECT_EQ(refused.error, "cannot request file addresses");
}

TEST_F(WebRequestTest, DecodesDownloadedPictures) {
    const WebResult png = Finished(WebRequest::GetPicture(server_.Url("/icon.png")));
    ASSERT_TRUE(png.Ok()) << png.error;
    ASSERT_TRUE(png.picture);
    // PNG is lossless, so the pixels must match exactly. JPEG is not, which is why only the width
    // is compared below.
    EXPECT_EQ(png.picture->rgba, iotest::Gradient(8, 4).rgba);
    EXPECT_TRUE(png.body.empty());

    const WebResult jpeg = Finished(WebRequest::GetPicture(server_.Url("/icon.jpg")));
    ASSERT_TRUE(jpeg.Ok()) << jpeg.error;
    EXPECT_EQ(jpeg.picture->width, 16);

    const WebResult text = Finished(WebRequest::GetPicture(server_.Url("/hello")));
    EXPECT_EQ(text.status, WebStatus::BadContent);
    EXPECT_FALSE(text.IsTransportError());
    EXPECT_FALSE(text.IsHttpError());
    EXPECT_EQ(text.error, "not a PNG or JPEG picture");
    EXPECT_FALSE(text.picture);

    WebRequestOptions tiny;
    // The icon has 8 x 4 = 32 pixels, more than the 10 allowed.
    tiny.maxPixels = 10;
    EXPECT_EQ(Finished(WebRequest::GetPicture(server_.Url("/icon.png"), tiny)).status,
              WebStatus::BadContent);
    // The HTTP status is judged before the content; otherwise the text of the error page would be
    // reported as a bad picture.
    EXPECT_EQ(Finished(WebRequest::GetPicture(server_.Url("/missing"))).status,
              WebStatus::HttpError);
}

TEST_F(WebRequestTest, DroppingRunningRequestsCancelsThemAndFreesTheWorkers) {
    {
        // Holds the only references the test has, so the closing brace drops all eight requests
        // without a call to Cancel.
        std::vector<std::shared_ptr<WebRequest>> stuck;
        for (int i = 0; i < 8; ++i) {
            stuck.push_back(WebRequest::Get(server_.Url("/slow")));
        }
        // Lets transfers begin, so that running requests are dropped and not just waiting ones.
        std::this_thread::sleep_for(50ms);
    }
    // The slow handlers still sleep; only cancelled transfers let this one through.
    auto request = WebRequest::Get(server_.Url("/hello"));
    ASSERT_TRUE(WaitDone(*request, 10s));
    EXPECT_EQ(request->Result().body, "Hello, park");
}

TEST(WebRequestTls, VerifiesCertificatesAndFollowsRedirectsToHttps) {
    std::unique_ptr<testutil::HttpTestServer> tls;
    try {
        tls = std::make_unique<testutil::HttpTestServer>(testutil::HttpTestServer::Scheme::Https);
    } catch (const std::exception& e) {
        // Where the TLS server cannot be set up, the test is skipped with the reason instead of
        // failing.
        GTEST_SKIP() << e.what();
    }
    std::atomic<int> served{0};
    tls->Get("/hello", [&](const httplib::Request&, httplib::Response& res) {
        ++served;
        res.set_content("secret", "text/plain");
    });
    tls->Start();
    // Declared after tls, and so destroyed before it, because its handler reads tls to build the
    // redirect.
    testutil::HttpTestServer plain;
    plain.Get("/to-https", [&](const httplib::Request&, httplib::Response& res) {
        res.set_redirect(tls->Url("/hello"));
    });
    plain.Start();

    // The self-signed certificate is refused, directly and at the end of a redirect that
    // was followed (not refused) because it leads to https.
    for (const std::string& url : {tls->Url("/hello"), plain.Url("/to-https")}) {
        const WebResult result = Finished(WebRequest::Get(url));
        EXPECT_EQ(result.status, WebStatus::NetworkError) << url;
        // NetworkError covers many causes, so the text has to show that the certificate was the
        // reason.
        EXPECT_NE(result.error.find("certificate"), std::string::npos) << result.error;
        EXPECT_TRUE(result.body.empty());
    }
    // Verification fails during the handshake, before a request is sent, so the handler never
    // runs.
    EXPECT_EQ(served.load(), 0);
}

TEST_F(WebRequestTest, RoutinesAwaitRequestsFrameByFrame) {
    testutil::TestWorld world;
    auto* downloader = platform::SceneObject::Create("Downloader")->AddComponent<Downloader>();
    world.Step();
    downloader->StartRoutine(downloader->Download(server_.Url("/hello")));
    // The bound keeps a routine that never resumes from hanging the test: 10000 frames with 1 ms
    // sleeps last at least 10 s. The sleep also gives the transfer time between frames.
    for (int frame = 0; frame < 10000 && !downloader->finished; ++frame) {
        world.Step();
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_TRUE(downloader->finished);
    EXPECT_EQ(downloader->body, "Hello, park");
}

TEST_F(WebRequestTest, FetchBlocksAndGivesTheSameResult) {
    const WebResult result = Fetch(server_.Url("/hello"));
    EXPECT_TRUE(result.Ok());
    EXPECT_EQ(result.body, "Hello, park");

    WebRequestOptions picture;
    // With Fetch, the options choose where the body goes, as GetPicture and GetFile do for
    // requests that run in the background.
    picture.body = WebBody::Picture;
    EXPECT_EQ(Fetch(server_.Url("/icon.png"), picture).picture->height, 4);

    WebRequestOptions file;
    file.body = WebBody::File;
    // A body of kind File needs this path as well.
    file.file = dir_ / "fetched.txt";
    EXPECT_TRUE(Fetch(server_.Url("/hello"), file).Ok());
    EXPECT_EQ(platform::ReadWholeFile(dir_ / "fetched.txt"), "Hello, park");

    EXPECT_EQ(Fetch(server_.Url("/missing")).status, WebStatus::HttpError);
}

}  // namespace
