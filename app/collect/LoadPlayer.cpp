/*
 * Generates made-up event histories for many phones and posts them to an HTTP target from several
 * threads, measuring what comes back. PlayLoad starts the workers, which draw phone numbers from
 * one atomic counter; for each phone a worker builds the events, cuts them into batches, encodes
 * them and sends them with retries. Each worker counts into its own result and merges it under a
 * mutex as its last step, so the totals may be read only after the threads are joined.
 */
#include "app/collect/LoadPlayer.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <random>
#include <regex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/services/AnalyticsOtlp.h"
#include "platform/services/detail/Gzip.h"

namespace collect {
namespace {

using platform::services::AnalyticsOutbox;

const char* const Rides[] = {"SteelCoaster", "Wooden",    "Condor",  "Teacup",
                             "Wheel",        "StegoRide", "TheClaw", "Windseeker"};
const char* const Episodes[] = {"Epizode1", "Epizode2", "Epizode3", "DirectedEpisode"};
const char* const Socials[] = {"Instagram", "Facebook", "Twitter"};

// The events of one phone: sessions of menu visits, rides, episodes, ads, promotion, social.
std::vector<AnalyticsOutbox::Event> PhoneEvents(const LoadOptions& options, int phone,
                                                std::int64_t nowMillis) {
    // The generator depends on the seed and the phone number alone, so the choice of events is the
    // same whichever worker plays the phone.
    std::mt19937_64 random(options.seed * 1000003u + static_cast<std::uint64_t>(phone));
    std::vector<AnalyticsOutbox::Event> events;
    const std::int64_t day = 86'400'000;
    std::int64_t time = nowMillis - static_cast<std::int64_t>(random() % 14) * day -
                        static_cast<std::int64_t>(random() % day);
    std::string session;
    std::string mode = random() % 3 == 0 ? "VR" : "3D";
    auto add = [&](std::string name, nlohmann::json param, nlohmann::json value) {
        AnalyticsOutbox::Event e;
        // Taken before the push, so a phone's numbers run 1, 2, 3 without gaps.
        e.seq = events.size() + 1;
        e.session = session;
        // Steps of 5 to 65 seconds can carry a phone that started recently past the present. Its
        // later events then share the time nowMillis, and only seq still tells their order.
        e.unixMillis = std::min(time, nowMillis);
        e.name = std::move(name);
        e.param = std::move(param);
        e.value = std::move(value);
        events.push_back(std::move(e));
        time += 5000 + static_cast<std::int64_t>(random() % 60000);
    };
    while (static_cast<int>(events.size()) < options.events) {
        // The first pass finds no session and opens one, so a history starts with a Menu event;
        // later passes open a new one about once in twelve.
        if (session.empty() || random() % 12 == 0) {
            // The event count makes the id unique within the phone, because the Menu event added
            // next raises it before another session can start.
            session = "s" + std::to_string(phone) + "-" + std::to_string(events.size());
            add("Menu", "mode", mode);
            continue;
        }
        switch (random() % 7) {
            case 0:
            case 1:
                add(Rides[random() % std::size(Rides)], "mode", mode);
                if (random() % 4 != 0) {
                    add("Menu", "mode", mode);
                }
                break;
            case 2: {
                add(Episodes[random() % std::size(Episodes)], "mode", mode);
                if (random() % 3 != 0) {
                    add("Black", "mode", mode);
                }
                break;
            }
            case 3:
                // A request is followed by "not ready" in a third of cases, otherwise by the two
                // show events, so one pass can add three events.
                add("inter_request", nullptr, nullptr);
                if (random() % 3 == 0) {
                    add("inter_not_ready", nullptr, nullptr);
                } else {
                    add("inter_show_source_Exit", nullptr, nullptr);
                    add("inter_show", nullptr, nullptr);
                }
                break;
            case 4: {
                const char* kind = random() % 2 ? "icon" : "video";
                add("CrossPromotion", std::string(kind) + "_widget_impression", 1);
                if (random() % 3 == 0) {
                    add("CrossPromotion", std::string(kind) + "_widget_click", 1);
                    add("CrossPromotion", std::string(kind) + "_window_confirm", 1);
                }
                break;
            }
            case 5:
                add("SocialButton_" + std::string(Socials[random() % std::size(Socials)]), nullptr,
                    nullptr);
                break;
            default:
                add("IslandPark", "mode", mode);
                break;
        }
    }
    // The loop checks the count only between passes, so the last pass can overshoot by up to two
    // events; they are cut here.
    events.resize(static_cast<std::size_t>(options.events));
    return events;
}

struct Target {
    std::string host;
    int port = 0;
    std::string path;
};

Target ParseTarget(const std::string& url) {
    static const std::regex form(R"(^http://([A-Za-z0-9.\-]+):([0-9]{1,5})(/.*)$)");
    std::smatch match;
    if (!std::regex_match(url, match, form)) {
        throw std::invalid_argument("not a target of the form http://HOST:PORT/PATH: " + url);
    }
    return {match[1], std::stoi(match[2]), match[3]};
}

}  // namespace

// With the default options phone 42 becomes "load-1-42"; a second run with the same prefix and
// seed uses the same ids again.
std::string LoadInstallId(const LoadOptions& options, int n) {
    return options.idPrefix + "-" + std::to_string(options.seed) + "-" + std::to_string(n);
}

LoadResult PlayLoad(const LoadOptions& options) {
    // Parsed before a thread exists, so a bad target throws to the caller with nothing to clean
    // up.
    const Target target = ParseTarget(options.target);
    const auto start = std::chrono::steady_clock::now();
    const std::int64_t nowMillis = std::chrono::duration_cast<std::chrono::milliseconds>(
                                       std::chrono::system_clock::now().time_since_epoch())
                                       .count();
    std::atomic<int> nextPhone{0};
    std::mutex mutex;
    LoadResult total;
    std::vector<double> latencies;
    auto work = [&](int worker) {
        // One client per worker, kept alive from phone to phone, so `connections` bounds how many
        // requests are under way at once.
        httplib::Client client(target.host, target.port);
        client.set_keep_alive(true);
        client.set_tcp_nodelay(true);
        client.set_connection_timeout(5, 0);
        client.set_read_timeout(30, 0);
        client.set_write_timeout(30, 0);
        std::mt19937_64 random(options.seed * 7919u + static_cast<std::uint64_t>(worker));
        LoadResult mine;
        std::vector<double> times;
        // Sends one batch until it is taken or refused; true when taken.
        auto send = [&](const std::string& body) {
            // Set once for all attempts and looked at only after a failed one, so a batch is tried
            // at least once however short the limit.
            const auto giveUp = std::chrono::steady_clock::now() +
                                std::chrono::duration<double>(options.giveUpSeconds);
            for (int attempt = 0;; ++attempt) {
                // Reset on each attempt: the latency covers the successful request alone, not the
                // failures and waits before it.
                const auto sent = std::chrono::steady_clock::now();
                httplib::Headers headers = {{"Content-Encoding", "gzip"}};
                httplib::Result res = client.Post(target.path, headers, body, "application/json");
                ++mine.requests;
                if (res && res->status == 200) {
                    times.push_back(std::chrono::duration<double, std::milli>(
                                        std::chrono::steady_clock::now() - sent)
                                        .count());
                    return true;
                }
                // Other 4xx answers are final, since the same bytes would be refused again. 408
                // and 429 fall through to the retry, as do 5xx answers and lost connections.
                if (res && res->status >= 400 && res->status < 500 && res->status != 408 &&
                    res->status != 429) {
                    ++mine.refused;
                    return false;
                }
                if (std::chrono::steady_clock::now() > giveUp) {
                    ++mine.failed;
                    return false;
                }
                ++mine.retries;
                // Doubles from 0.05 s: 0.05, 0.1, 0.2 and so on to 1.6, then 2.0 from the seventh
                // attempt on. Capping the shift at 6 keeps it from overflowing in a long outage.
                double wait = std::min(0.05 * (1 << std::min(attempt, 6)), 2.0);
                if (res && res->has_header("Retry-After")) {
                    wait = std::atof(res->get_header_value("Retry-After").c_str());
                }
                // Caps the server's Retry-After as well as the computed wait.
                wait = std::min(wait, options.maxRetryWaitSeconds);
                std::this_thread::sleep_for(std::chrono::duration<double>(wait));
            }
        };
        // The atomic increment hands each phone to exactly one worker, which sends its batches one
        // after another.
        for (int phone = nextPhone++; phone < options.phones; phone = nextPhone++) {
            const std::vector<AnalyticsOutbox::Event> events =
                PhoneEvents(options, phone, nowMillis);
            const std::string id = LoadInstallId(options, phone);
            std::size_t at = 0;
            while (at < events.size()) {
                // Draws 1 to maxBatch, cut to what is left: with 20 events remaining, a draw of 35
                // sends 20.
                const std::size_t n = std::min<std::size_t>(
                    events.size() - at,
                    1 + random() % static_cast<std::uint64_t>(std::max(1, options.maxBatch)));
                const std::vector<AnalyticsOutbox::Event> batch(
                    events.begin() + static_cast<std::ptrdiff_t>(at),
                    events.begin() + static_cast<std::ptrdiff_t>(at + n));
                const std::string json = platform::services::OtlpLogsBody(id, batch);
                const std::string body = platform::services::detail::Gzip(json).value_or(json);
                if (send(body)) {
                    mine.events += static_cast<long>(n);
                    if (std::uniform_real_distribution<double>(0, 1)(random) <
                        options.duplicateShare) {
                        ++mine.duplicates;
                        // Sends the same bytes, so install id and seq repeat. The result is
                        // ignored and the events are not counted twice, but requests, retries,
                        // failures and latency still are.
                        send(body);
                    }
                }
                // Moves on even after a refusal or a give-up; those events are dropped and missing
                // from the total.
                at += n;
                if (options.gapMilliseconds > 0) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(
                        random() % static_cast<std::uint64_t>(options.gapMilliseconds + 1)));
                }
            }
        }
        std::lock_guard lock(mutex);
        total.requests += mine.requests;
        total.duplicates += mine.duplicates;
        total.retries += mine.retries;
        total.refused += mine.refused;
        total.failed += mine.failed;
        total.events += mine.events;
        latencies.insert(latencies.end(), times.begin(), times.end());
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < std::max(1, options.connections); ++i) {
        threads.emplace_back(work, i);
    }
    // The workers hold references to this function's locals, so they must be joined before it
    // reads the totals or returns.
    for (auto& t : threads) {
        t.join();
    }
    total.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::sort(latencies.begin(), latencies.end());
    if (!latencies.empty()) {
        // Picks a measured value without interpolation: of 200 latencies, index 100 here and index
        // 198 for p99. With none, both stay 0.
        total.p50Milliseconds = latencies[latencies.size() / 2];
        total.p99Milliseconds =
            latencies[std::min(latencies.size() - 1, latencies.size() * 99 / 100)];
    }
    return total;
}

}  // namespace collect
