#pragma once
// A real HTTP server on 127.0.0.1, on a port the system picks, for tests that talk HTTP.
// Register handlers, then Start(); the server runs on its own thread until the object goes
// away. Handlers run on the server's threads. With Scheme::Https it serves TLS with a
// freshly made self-signed certificate for 127.0.0.1, which no client trusts (the
// constructor throws when the openssl tool cannot make one).
//
//     testutil::HttpTestServer server;
//     server.Get("/games.json", [](const httplib::Request&, httplib::Response& res) {
//         res.set_content("{}", "application/json");
//     });
//     server.Start();
//     auto url = server.Url("/games.json");
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "common/TempDir.h"

namespace testutil {

class HttpTestServer {
  public:
    enum class Scheme { Http, Https };

    explicit HttpTestServer(Scheme scheme = Scheme::Http) : scheme_(scheme) {
        if (scheme == Scheme::Http) {
            server_ = std::make_unique<httplib::Server>();
            return;
        }
        // A throwaway key and certificate, made by the openssl tool that ca-certificates
        // brings along (no OpenSSL library calls, so the tests need not link it).
        TempDir certDir;
        const std::string cert = (certDir / "cert.pem").string();
        const std::string key = (certDir / "key.pem").string();
        const std::string command =
            "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 "
            "-subj /CN=127.0.0.1 -keyout '" +
            key + "' -out '" + cert + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) {
            throw std::runtime_error("cannot make a test certificate with the openssl tool");
        }
        server_ = std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str());
        if (!server_->is_valid()) {
            throw std::runtime_error("cannot load the test certificate");
        }
    }
    ~HttpTestServer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        stopped_.notify_all();
        server_->stop();
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    // Handlers are registered before Start(): the server reads them unguarded once running.
    void Get(const std::string& pattern, httplib::Server::Handler handler) {
        server_->Get(pattern, std::move(handler));
    }
    // The underlying server, for settings and handler kinds Get does not cover.
    httplib::Server& Server() { return *server_; }

    // Binds to 127.0.0.1 on a free port and serves from a thread; returns once it accepts.
    void Start() {
        port_ = server_->bind_to_any_port("127.0.0.1");
        if (port_ <= 0) {
            throw std::runtime_error("cannot bind a test HTTP server to 127.0.0.1");
        }
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!server_->is_running()) {
            if (std::chrono::steady_clock::now() > deadline) {
                throw std::runtime_error("the test HTTP server did not start");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    int Port() const { return port_; }
    // "http://127.0.0.1:<port><path>" (or https).
    std::string Url(std::string_view path = "/") const {
        return std::string(scheme_ == Scheme::Https ? "https" : "http") +
               "://127.0.0.1:" + std::to_string(port_) + std::string(path);
    }

    // For slow handlers: waits `duration`, or less when the server is being stopped, so
    // that a test never waits on a handler that still sleeps.
    void SleepUnlessStopping(std::chrono::milliseconds duration) {
        std::unique_lock lock(mutex_);
        stopped_.wait_for(lock, duration, [this] { return stopping_; });
    }

  private:
    Scheme scheme_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable stopped_;
    bool stopping_ = false;
};

}  // namespace testutil
