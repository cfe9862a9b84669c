// dinopark-collect: the maker's side of the game's analytics (docs/analytics.md).
//   init    creates the events table in ClickHouse
//   serve   takes OTLP/HTTP JSON logs from phones and stores them in ClickHouse
//   report  writes a page of charts from what is stored
//   load    plays many phones against a collector
#include <signal.h>

#include <CLI/CLI.hpp>
#include <iostream>
#include <nlohmann/json.hpp>
#include <thread>

#include "app/collect/ClickHouse.h"
#include "app/collect/Collector.h"
#include "app/collect/LoadPlayer.h"
#include "app/collect/Report.h"
#include "app/collect/Schema.h"

namespace {

// "HOST:PORT" split; false when it is not that.
bool SplitListen(const std::string& text, std::string& host, int& port) {
    // The last colon splits, so a host that has colons itself stays whole: "[::1]:4318" gives the
    // host "[::1]", brackets kept, and port 4318. An empty host is refused.
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) {
        return false;
    }
    host = text.substr(0, colon);
    try {
        // `used` catches words after the number: "4318x" converts 4 characters of 5 and is
        // refused. An empty or non-numeric port, or one too large for an int, makes stoi throw. By
        // then `host` is already written, so both outputs count only when true is returned.
        std::size_t used = 0;
        port = std::stoi(text.substr(colon + 1), &used);
        return used == text.size() - colon - 1 && port >= 0 && port <= 65535;
    } catch (const std::exception&) {
        return false;
    }
}

// Runs the collector until it is stopped; returns 1 when it cannot bind, 0 once it has served out.
int Serve(collect::CollectorOptions options) {
    // SIGTERM and SIGINT end the server in order, on a thread of their own.
    sigset_t signals;
    // Blocked before any thread is started, because new threads inherit the mask. A thread that
    // left SIGTERM open could take the signal with its default action, ending the process at once
    // instead of waking sigwait below.
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // Writing to a connection the other end has closed then fails with an error instead of killing
    // the process.
    signal(SIGPIPE, SIG_IGN);
    collect::Collector collector(options);
    std::string error;
    if (!collector.Bind(&error)) {
        std::cerr << "dinopark-collect: " << error << "\n";
        return 1;
    }
    // Printed only after Bind, since with port 0 the real port is known only then. endl flushes,
    // so a program reading this through a pipe learns the port at once.
    std::cout << "dinopark-collect: listening on " << options.host << ":" << collector.Port()
              << std::endl;
    // The waiter holds the collector by reference and the signal set by copy; it must be joined
    // before the collector goes out of scope.
    std::thread waiter([&collector, signals] {
        int got = 0;
        sigwait(&signals, &got);
        collector.Stop();
    });
    collector.Serve();
    // Served out by a signal: the waiter has returned. Otherwise wake it to end.
    pthread_kill(waiter.native_handle(), SIGTERM);
    // Destroying a thread that is still joinable would end the program through std::terminate.
    waiter.join();
    return 0;
}

}  // namespace

// Declares the options of every subcommand, parses once, then runs the one chosen. The exit status
// is 0 for success, 1 when the work itself failed and 2 when the command line or an argument was
// wrong.
int main(int argc, char** argv) {
    CLI::App app{"dinopark-collect: the maker's side of Dino Park VR's analytics"};
    // Exactly one subcommand must be given.
    app.require_subcommand(1);
    // init, serve and report write the address and the database name into the same two variables;
    // as one subcommand runs, only its values land here.
    std::string clickhouse;
    std::string database = "dinopark";

    CLI::App* init = app.add_subcommand("init", "create the events table in ClickHouse");
    std::string cluster;
    init->add_option("--clickhouse", clickhouse, "ClickHouse's HTTP address, http://HOST:PORT")
        ->required();
    init->add_option("--database", database, "database to use")->capture_default_str();
    init->add_option("--cluster", cluster,
                     "a cluster of ClickHouse's configuration: events becomes a distributed "
                     "table over its shards (run init on every node)");

    CLI::App* serve = app.add_subcommand("serve", "take OTLP/HTTP JSON logs at /v1/logs");
    // The options below write straight into this struct. capture_default_str reads the field when
    // it is called, so the help shows the struct's own defaults, and a default changed later would
    // not show.
    collect::CollectorOptions options;
    std::string listen = "127.0.0.1:4318";
    serve->add_option("--listen", listen, "HOST:PORT to listen on (PORT 0: any free one)")
        ->capture_default_str();
    serve->add_option("--clickhouse", clickhouse, "ClickHouse's HTTP address")->required();
    serve->add_option("--database", database, "database to use")->capture_default_str();
    serve->add_option("--threads", options.threads, "connections served at once")
        ->check(CLI::Range(1, 4096))
        ->capture_default_str();
    serve
        ->add_option("--client-timeout", options.clientDeadlineSeconds,
                     "seconds a client may stay silent while sending or receiving")
        ->check(CLI::Range(1.0, 3600.0))
        ->capture_default_str();
    // The upper bound, 1 << 30, is 1 GiB and still fits an int.
    serve->add_option("--max-body-bytes", options.maxBodyBytes, "largest request body")
        ->check(CLI::Range(1024, 1 << 30))
        ->capture_default_str();
    serve->add_option("--batch-rows", options.batchRows, "rows that make an insert leave")
        ->check(CLI::Range(1, 10000000))
        ->capture_default_str();
    serve
        ->add_option("--batch-seconds", options.batchSeconds,
                     "the longest a row waits for its insert to leave")
        ->check(CLI::Range(0.0, 10.0))
        ->capture_default_str();

    CLI::App* report = app.add_subcommand("report", "write a page of charts");
    std::string out;
    report->add_option("--clickhouse", clickhouse, "ClickHouse's HTTP address")->required();
    report->add_option("--database", database, "database to use")->capture_default_str();
    report->add_option("--out", out, "folder for index.html")->required();

    CLI::App* load = app.add_subcommand("load", "play many phones against a collector");
    // Filled in place by the parser, like the collector's options, and handed whole to PlayLoad.
    collect::LoadOptions loadOptions;
    load->add_option("--target", loadOptions.target, "the collector's http://HOST:PORT/v1/logs")
        ->required();
    load->add_option("--phones", loadOptions.phones, "phones to play")
        ->check(CLI::Range(1, 10000000))
        ->required();
    load->add_option("--events", loadOptions.events, "events of each phone")
        ->check(CLI::Range(1, 1000000))
        ->required();
    load->add_option("--connections", loadOptions.connections, "phones sending at once")
        ->check(CLI::Range(1, 4096))
        ->capture_default_str();
    load->add_option("--max-batch", loadOptions.maxBatch, "most events in one batch")
        ->check(CLI::Range(1, 10000))
        ->capture_default_str();
    load->add_option("--gap-ms", loadOptions.gapMilliseconds, "longest gap between batches")
        ->check(CLI::Range(0, 600000))
        ->capture_default_str();
    load->add_option("--duplicates", loadOptions.duplicateShare, "share of batches sent twice")
        ->check(CLI::Range(0.0, 1.0))
        ->capture_default_str();
    load->add_option("--seed", loadOptions.seed, "seed of the phones' events and ids")
        ->capture_default_str();
    load->add_option("--id-prefix", loadOptions.idPrefix, "install ids are PREFIX-SEED-N")
        ->check([](const std::string& text) {
            // For CLI11 an empty string means the value is accepted; any other text is the reason
            // it is refused.
            return collect::Identifier(text) ? std::string() : "letters, digits and _ only";
        })
        ->capture_default_str();
    load->add_option("--give-up-seconds", loadOptions.giveUpSeconds,
                     "how long one batch is retried")
        ->check(CLI::Range(0.0, 86400.0))
        ->capture_default_str();

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // A request for help arrives here as an exception too. exit prints the help or the error
        // and returns 0 only for the former; CLI11's various error codes all become 2.
        return app.exit(e) == 0 ? 0 : 2;
    }

    try {
        // A subcommand converts to true when it was the one parsed.
        if (*init) {
            collect::ClickHouse ch(clickhouse);
            std::string error;
            if (!collect::CreateTables(ch, database, cluster, &error)) {
                std::cerr << "dinopark-collect: " << error << "\n";
                return 1;
            }
            std::cout << "dinopark-collect: tables of " << database << " ready\n";
            return 0;
        }
        if (*serve) {
            // The address is split only after parsing, so a malformed one gets this message and
            // status 2 before any socket is opened.
            if (!SplitListen(listen, options.host, options.port)) {
                std::cerr << "dinopark-collect: --listen takes HOST:PORT, got " << listen << "\n";
                return 2;
            }
            if (!collect::Identifier(database)) {
                std::cerr << "dinopark-collect: not a plain database name: " << database << "\n";
                return 2;
            }
            options.clickhouse = clickhouse;
            options.database = database;
            // The object is not used afterwards: an invalid_argument thrown while it is built
            // would end the run with status 2 before Serve touches signals or the port.
            collect::ClickHouse check(clickhouse);
            return Serve(options);
        }
        if (*report) {
            collect::ClickHouse ch(clickhouse, 120);
            std::string error;
            if (!collect::WriteReport(ch, database, out, &error)) {
                std::cerr << "dinopark-collect: " << error << "\n";
                return 1;
            }
            std::cout << "dinopark-collect: wrote " << out << "/index.html\n";
            return 0;
        }
        if (*load) {
            const collect::LoadResult r = collect::PlayLoad(loadOptions);
            // The rate is guarded against a run of zero seconds: 5000 events in 2 seconds give
            // 2500, in 0 seconds 0.
            const nlohmann::json summary = {
                {"phones", loadOptions.phones},
                {"events", r.events},
                {"requests", r.requests},
                {"duplicates", r.duplicates},
                {"retries", r.retries},
                {"refused", r.refused},
                {"failed", r.failed},
                {"seconds", r.seconds},
                {"events_per_second",
                 r.seconds > 0 ? static_cast<double>(r.events) / r.seconds : 0},
                {"p50_ms", r.p50Milliseconds},
                {"p99_ms", r.p99Milliseconds}};
            // dump without an indent keeps the summary on one line, which a script can read as a
            // single JSON object.
            std::cout << summary.dump() << std::endl;
            // Retries and deliberate duplicates do not fail the run; one refused or failed count
            // above zero does.
            return r.refused + r.failed == 0 ? 0 : 1;
        }
    } catch (const std::invalid_argument& e) {
        // An invalid_argument from any subcommand's work counts as a wrong argument, hence 2 and
        // not 1.
        std::cerr << "dinopark-collect: " << e.what() << "\n";
        return 2;
    }
    return 2;
}
