#include "app/collect/Collector.h"

#include <httplib.h>
#include <sys/socket.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

namespace collect {
namespace {

using Clock = std::chrono::steady_clock;

// Rows of requests that arrive together, stored by one insert; each request waits for the
// insert that carries its rows and learns its answer.
class GroupCommit {
  public:
    GroupCommit(ClickHouse& clickhouse, std::string statement, std::size_t rows, double seconds)
        : clickhouse_(clickhouse),
          statement_(std::move(statement)),
          maxRows_(rows),
          maxWait_(
              std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds))) {
        // Two inserts may run at once, so that one slow insert does not stall the next batch.
        for (int i = 0; i < 2; ++i) {
            flushers_.emplace_back([this] { Flush(); });
        }
    }
    ~GroupCommit() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (auto& t : flushers_) {
            t.join();
        }
    }

    ClickHouseAnswer Store(const std::string& rows, std::size_t count) {
        std::unique_lock lock(mutex_);
        const bool opened = !open_;
        if (opened) {
            open_ = std::make_shared<Batch>();
            open_->first = Clock::now();
        }
        std::shared_ptr<Batch> batch = open_;
        batch->rows += rows;
        const bool filled = batch->count < maxRows_ && batch->count + count >= maxRows_;
        batch->count += count;
        // The flushers need to hear only of a new batch (its clock starts) and a full one.
        if (opened || filled) {
            wake_.notify_all();
        }
        batch->stored.wait(lock, [&] { return batch->done; });
        return batch->answer;
    }

  private:
    struct Batch {
        std::string rows;
        std::size_t count = 0;
        Clock::time_point first;
        bool done = false;
        ClickHouseAnswer answer;
        // Its own requests wait here, so that an insert wakes only those it carried.
        std::condition_variable stored;
    };

    void Flush() {
        std::unique_lock lock(mutex_);
        while (true) {
            if (stopping_ && !open_) {
                return;
            }
            if (!open_) {
                wake_.wait(lock);
                continue;
            }
            const Clock::time_point due = open_->first + maxWait_;
            if (!stopping_ && open_->count < maxRows_ && Clock::now() < due) {
                wake_.wait_until(lock, due);
                continue;
            }
            std::shared_ptr<Batch> batch = std::move(open_);
            open_.reset();
            lock.unlock();
            ClickHouseAnswer answer =
                clickhouse_.Run(statement_, batch->rows, {{"insert_distributed_sync", "1"}});
            lock.lock();
            batch->answer = std::move(answer);
            batch->done = true;
            batch->stored.notify_all();
        }
    }

    ClickHouse& clickhouse_;
    std::string statement_;
    std::size_t maxRows_;
    Clock::duration maxWait_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::shared_ptr<Batch> open_;
    bool stopping_ = false;
    std::vector<std::thread> flushers_;
};

void Answer(httplib::Response& res, int status, int code, const std::string& message) {
    res.status = status;
    res.set_content(nlohmann::json{{"code", code}, {"message", message}}.dump(),
                    "application/json");
}

}  // namespace

struct Collector::Impl {
    CollectorOptions options;
    ClickHouse clickhouse;
    GroupCommit commit;
    httplib::Server server;
    int port = 0;
    // The listening socket, as the library made it (to widen its backlog).
    int listenSocket = -1;
    std::mutex stateMutex;
    // Whether the last insert failed: the log says so once per change, not per request.
    bool storageDown = false;

    explicit Impl(CollectorOptions o)
        : options(std::move(o)),
          clickhouse(options.clickhouse, 8),
          commit(clickhouse,
                 "INSERT INTO " + *Identifier(options.database) +
                     ".`events` (time, install_id, session_id, seq, name, param, value, "
                     "app_version, received) FORMAT JSONEachRow",
                 options.batchRows, options.batchSeconds) {}

    void NoteStorage(bool down, const std::string& why) {
        std::lock_guard lock(stateMutex);
        if (down != storageDown) {
            storageDown = down;
            std::cerr << (down ? "dinopark-collect: storage unavailable, answering 503: " + why
                               : std::string("dinopark-collect: storage reachable again"))
                      << std::endl;
        }
    }

    void Logs(const httplib::Request& req, httplib::Response& res,
              const httplib::ContentReader& reader) {
        const std::string type = req.get_header_value("Content-Type");
        if (type.rfind("application/json", 0) != 0) {
            Answer(res, 415, 3, "only application/json bodies are taken (OTLP/HTTP JSON)");
            return;
        }
        const std::string encoding = req.get_header_value("Content-Encoding");
        const bool packed = !encoding.empty() && encoding != "identity";
        const std::string announced = req.get_header_value("Content-Length");
        if (announced.size() > 18 ||
            (!announced.empty() &&
             std::strtoull(announced.c_str(), nullptr, 10) > options.maxBodyBytes)) {
            Answer(res, 413, 3,
                   "the body is larger than " + std::to_string(options.maxBodyBytes) + " bytes");
            return;
        }
        // Bodies are unpacked as they arrive (the library does it); the bound holds for
        // what they unpack to, so that a small bomb cannot fill the memory.
        const std::size_t most = packed ? options.maxDecompressedBytes : options.maxBodyBytes;
        std::string body;
        bool tooLarge = false;
        const bool read = reader([&](const char* data, std::size_t length) {
            if (length > most - body.size()) {
                tooLarge = true;
                return false;
            }
            body.append(data, length);
            return true;
        });
        if (tooLarge) {
            Answer(res, 413, 3,
                   "the body is larger than " + std::to_string(most) + " bytes" +
                       (packed ? " once decompressed" : ""));
            return;
        }
        if (!read) {
            Answer(res, 400, 3, "the body could not be read whole");
            return;
        }
        const Decoded decoded = DecodeOtlpLogs(body, std::time(nullptr), options.limits);
        if (!decoded.fault.empty()) {
            Answer(res, 400, 3, decoded.fault);
            return;
        }
        if (decoded.count > 0) {
            const ClickHouseAnswer stored = commit.Store(decoded.rows, decoded.count);
            if (!stored.Ok()) {
                NoteStorage(true, stored.error);
                res.set_header("Retry-After", std::to_string(options.retryAfterSeconds));
                Answer(res, 503, 14, "storage unavailable, retry later");
                return;
            }
            NoteStorage(false, {});
        }
        res.status = 200;
        res.set_content("{}", "application/json");
    }
};

Collector::Collector(CollectorOptions options) {
    if (!Identifier(options.database)) {
        throw std::invalid_argument("not a plain database name: " + options.database);
    }
    impl_ = std::make_unique<Impl>(std::move(options));
    Impl& impl = *impl_;
    const int threads = impl.options.threads;
    impl.server.new_task_queue = [threads] {
        return new httplib::ThreadPool(static_cast<std::size_t>(threads));
    };
    impl.server.set_payload_max_length(impl.options.maxBodyBytes);
    impl.server.set_tcp_nodelay(true);
    impl.server.set_socket_options([&impl](int socket) {
        int yes = 1;
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        impl.listenSocket = socket;
    });
    // A client silent this long between two reads is cut off.
    const auto deadline = static_cast<time_t>(std::max(1.0, impl.options.clientDeadlineSeconds));
    impl.server.set_read_timeout(deadline, 0);
    impl.server.set_write_timeout(deadline, 0);
    impl.server.set_keep_alive_timeout(5);
    impl.server.set_keep_alive_max_count(1000);
    impl.server.Post(
        "/v1/logs", [&impl](const httplib::Request& req, httplib::Response& res,
                            const httplib::ContentReader& reader) { impl.Logs(req, res, reader); });
    // Browsers post from the game's page, another origin: the preflight is answered, and
    // every answer may be read by any page (nothing in it is private).
    impl.server.set_default_headers({{"Access-Control-Allow-Origin", "*"}});
    impl.server.Options("/v1/logs", [](const httplib::Request&, httplib::Response& res) {
        res.status = 204;
        res.set_header("Access-Control-Allow-Methods", "POST");
        res.set_header("Access-Control-Allow-Headers", "Content-Type, Content-Encoding");
        res.set_header("Access-Control-Max-Age", "86400");
    });
    impl.server.Get("/health", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("ok\n", "text/plain");
    });
}

Collector::~Collector() = default;

bool Collector::Bind(std::string* error) {
    if (impl_->options.port == 0) {
        impl_->port = impl_->server.bind_to_any_port(impl_->options.host);
    } else {
        impl_->port = impl_->server.bind_to_port(impl_->options.host, impl_->options.port)
                          ? impl_->options.port
                          : -1;
    }
    // The library listens with a backlog of 5: a burst of phones connecting at once would
    // see their connections dropped and retried a second later. Listening again widens it.
    if (impl_->port > 0 && impl_->listenSocket >= 0) {
        ::listen(impl_->listenSocket, 4096);
    }
    if (impl_->port <= 0) {
        if (error) {
            *error = "cannot listen on " + impl_->options.host + ":" +
                     std::to_string(impl_->options.port);
        }
        return false;
    }
    return true;
}

void Collector::Serve() {
    impl_->server.listen_after_bind();
}

void Collector::Stop() {
    impl_->server.stop();
}

int Collector::Port() const {
    return impl_->port;
}

}  // namespace collect
