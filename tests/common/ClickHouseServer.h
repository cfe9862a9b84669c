#pragma once
// A real ClickHouse for one test suite: Debian's clickhouse-server started on free loopback
// ports with a data folder and configuration of its own (never the system's service), and
// stopped (or killed and started again) by the test. Optionally part of a cluster named
// test_cluster_two_shards_localhost whose shards are the given native ports.
//
// Also a child process helper that the collector tests share (start, signal, wait).
#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "common/Subprocess.h"
#include "common/TempDir.h"

namespace testutil {

// A free TCP port on 127.0.0.1 as the system hands it out now.
inline int FreePort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (s < 0 || ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("cannot find a free port");
    }
    const int port = ntohs(address.sin_port);
    ::close(s);
    return port;
}

// A program beside the test, output to files in its own folder; killed at destruction.
class Child {
  public:
    Child(const std::string& exe, const std::vector<std::string>& args) {
        out_ = (dir_.Path() / "out.txt").string();
        err_ = (dir_.Path() / "err.txt").string();
        // Made before the fork: the child makes only async-signal-safe calls until exec,
        // since another thread may have held the allocator's lock when it forked.
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(exe.c_str()));
        for (const auto& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            const int o = ::open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int e = ::open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (o < 0 || e < 0 || ::dup2(o, STDOUT_FILENO) < 0 || ::dup2(e, STDERR_FILENO) < 0) {
                _exit(126);
            }
            ::execv(exe.c_str(), argv.data());
            _exit(127);
        }
    }
    ~Child() {
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            Wait(30);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    void Signal(int signal) {
        if (!ended_) {
            ::kill(pid_, signal);
        }
    }
    // The exit status once ended within `seconds` (-1 for a signal), else none.
    std::optional<int> Wait(double seconds) {
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!ended_) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                ended_ = true;
                code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                break;
            }
            if (std::chrono::steady_clock::now() >= until) {
                return std::nullopt;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return code_;
    }
    bool Running() { return !Wait(0).has_value(); }
    pid_t Pid() const { return pid_; }
    std::string Out() const { return ReadAll(out_); }
    std::string Err() const { return ReadAll(err_); }

  private:
    TempDir dir_;
    std::string out_;
    std::string err_;
    pid_t pid_ = -1;
    bool ended_ = false;
    int code_ = -1;
};

class ClickHouseServer {
  public:
    // `shardPorts`: native ports of the shards of test_cluster_two_shards_localhost, of which
    // this server is number `own`; empty: no cluster.
    explicit ClickHouseServer(std::vector<int> shardPorts = {}, std::size_t own = 0)
        : httpPort_(FreePort()), nativePort_(shardPorts.empty() ? FreePort() : shardPorts.at(own)) {
        exe_ = FindProgram("clickhouse-server");
        if (exe_.empty()) {
            exe_ = "/usr/sbin/clickhouse-server";
        }
        const std::string d = dir_.Path().string();
        std::string cluster;
        if (!shardPorts.empty()) {
            cluster = "<remote_servers><test_cluster_two_shards_localhost>";
            for (const int port : shardPorts) {
                cluster += "<shard><replica><host>127.0.0.1</host><port>" + std::to_string(port) +
                           "</port></replica></shard>";
            }
            cluster += "</test_cluster_two_shards_localhost></remote_servers>";
        }
        std::ofstream(dir_.Path() / "config.xml")
            << "<yandex><logger><level>warning</level><log>" << d << "/server.log</log><errorlog>"
            << d << "/error.log</errorlog><console>0</console></logger><http_port>" << httpPort_
            << "</http_port><tcp_port>" << nativePort_
            << "</tcp_port><listen_host>127.0.0.1</listen_host><path>" << d
            << "/data/</path><tmp_path>" << d << "/tmp/</tmp_path><user_files_path>" << d
            << "/user_files/</user_files_path><format_schema_path>" << d
            << "/format_schemas/</format_schema_path><users_config>" << d
            << "/users.xml</users_config><default_profile>default</default_profile>"
               "<default_database>default</default_database>"
               "<mark_cache_size>67108864</mark_cache_size>"
               "<uncompressed_cache_size>67108864</uncompressed_cache_size>"
            << cluster << "</yandex>\n";
        std::ofstream(dir_.Path() / "users.xml")
            << "<yandex><profiles><default><max_memory_usage>1000000000</max_memory_usage>"
               "</default></profiles><users><default><password></password><networks>"
               "<ip>127.0.0.1</ip></networks><profile>default</profile><quota>default</quota>"
               "</default></users><quotas><default><interval><duration>3600</duration>"
               "<queries>0</queries><errors>0</errors><result_rows>0</result_rows>"
               "<read_rows>0</read_rows><execution_time>0</execution_time></interval>"
               "</default></quotas></yandex>\n";
        Start();
    }
    ~ClickHouseServer() { Stop(); }
    ClickHouseServer(const ClickHouseServer&) = delete;
    ClickHouseServer& operator=(const ClickHouseServer&) = delete;

    // Starts the server (again, on the same data) and waits until it answers.
    void Start() {
        process_ = std::make_unique<Child>(
            exe_,
            std::vector<std::string>{"--config-file=" + (dir_.Path() / "config.xml").string()});
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < until) {
            httplib::Client client("127.0.0.1", httpPort_);
            client.set_connection_timeout(1, 0);
            if (auto res = client.Get("/ping"); res && res->status == 200) {
                return;
            }
            if (!process_->Running()) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        throw std::runtime_error("ClickHouse did not start: " + process_->Err() +
                                 ReadAll(dir_.Path() / "error.log"));
    }
    // Stops the server in order (SIGTERM), killing it if it takes too long.
    void Stop() {
        if (!process_) {
            return;
        }
        process_->Signal(SIGTERM);
        if (!process_->Wait(30)) {
            process_->Signal(SIGKILL);
            process_->Wait(30);
        }
        process_.reset();
    }

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(httpPort_); }
    int HttpPort() const { return httpPort_; }
    int NativePort() const { return nativePort_; }

    // The answer to `sql` (its text, trailing newline removed); throws when refused.
    std::string Query(const std::string& sql) const {
        httplib::Client client("127.0.0.1", httpPort_);
        client.set_read_timeout(60, 0);
        auto res = client.Post("/", sql, "text/plain");
        if (!res || res->status != 200) {
            throw std::runtime_error("ClickHouse refused " + sql + ": " +
                                     (res ? res->body : "no answer"));
        }
        std::string body = res->body;
        while (!body.empty() && body.back() == '\n') {
            body.pop_back();
        }
        return body;
    }

  private:
    TempDir dir_;
    std::string exe_;
    int httpPort_;
    int nativePort_;
    std::unique_ptr<Child> process_;
};

}  // namespace testutil
