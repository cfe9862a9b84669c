#pragma once
// The analytics service of this machine. Every event goes into the outbox (AnalyticsOutbox:
// analytics.jsonl in the data directory) and the trace ("analytics.event" {name, param,
// value, seq}); when an endpoint is set, a sender delivers the outbox in batches as
// OpenTelemetry logs over HTTP (POST, JSON, gzip; see AnalyticsOtlp.h).
//
// What it guarantees:
// - An event leaves the outbox only once the server answered 2xx ("analytics.sent"
//   {first, last, count} in the trace), or refused the batch with a 4xx other than 408 and
//   429 (one warning; the batch is dropped so that it never blocks the rest).
// - Failures are retried with exponential back-off and jitter from 1 s up to 10 min; a 429
//   or 503 with Retry-After waits what the server asks (at most an hour).
// - Sending never runs on the game thread in the native build (a thread of its own, the
//   transfer on the web request pool); Pump only reads flags and, every few frames, two
//   preferences. In the browser the same steps run from Pump between frames.
// - On pause everything pending is sent; at destruction (quit) the service waits at most
//   2 s for that, and what is not sent stays for the next start.
// - The install id is random, made once and kept in the preference "AnalyticsInstallId";
//   the preference "PrefSendUsageStatistics" (default 1) set to 0 stops the sending and
//   empties the outbox, and nothing is kept while it stays 0.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/io/WebRequest.h"
#include "platform/services/AnalyticsOutbox.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/Settings.h"

namespace platform::services {

struct LocalAnalyticsOptions {
    std::filesystem::path dataDirectory;
    // Where batches are posted (an OTLP/HTTP logs address ending in /v1/logs); empty: nothing
    // is sent and the outbox only fills.
    std::string endpoint;
    std::size_t batchSize = 50;
    // A batch smaller than batchSize leaves this long after its first event.
    double intervalSeconds = 30;
    std::size_t outboxSize = 10000;
    // Seconds one post may take.
    double requestTimeoutSeconds = 10;
    // The longest wait for pending events at destruction.
    double quitWaitSeconds = 2;
    // The install id; empty: the preference's, read (or made) at the first Pump.
    std::string installId;
    // The back-off's first and longest wait.
    double minBackoffSeconds = 1;
    double maxBackoffSeconds = 600;

    // From analytics.endpoint, analytics.batch_size, analytics.interval_seconds and
    // analytics.outbox_size; throws SettingsError for a value out of range.
    static LocalAnalyticsOptions FromSettings(const Settings& settings,
                                              const std::filesystem::path& dataDirectory);
};

class LocalAnalyticsService : public AnalyticsService {
  public:
    explicit LocalAnalyticsService(std::filesystem::path dataDirectory);
    explicit LocalAnalyticsService(LocalAnalyticsOptions options);
    // Sends what is pending, waiting at most quitWaitSeconds, then stops the sender.
    ~LocalAnalyticsService() override;

    void LogEvent(std::string_view name) override;
    void LogEvent(std::string_view name, std::string_view parameter, std::int32_t value) override;
    void LogEvent(std::string_view name, std::string_view parameter,
                  std::string_view value) override;
    void Pump() override;

    // Sends everything pending now, without waiting for a full batch or the interval.
    void Flush();
    // Switches the sending on or off (off also empties the outbox), as the preference does.
    void SetSending(bool on);
    // How many events wait in the outbox.
    std::size_t Pending() const;
    // This run's session id.
    const std::string& Session() const { return session_; }
    // The install id in use; empty until known.
    std::string InstallId() const;

    // analytics.jsonl in `dataDirectory`.
    static std::filesystem::path EventFile(const std::filesystem::path& dataDirectory);
    // The events recorded in `dataDirectory` and not yet sent, oldest first; a line that does
    // not read as an event (a torn append) is skipped.
    static std::vector<nlohmann::json> ReadEvents(const std::filesystem::path& dataDirectory);

  private:
    using Clock = std::chrono::steady_clock;

    void Record(std::string_view name, nlohmann::json parameter, nlohmann::json value);
    // One step of the sender: finishes the post in flight, starts the next when one is due.
    // Returns how long until the next step is needed.
    Clock::duration Step();
    void Finish(const io::WebResult& result);
    void BackOff(Clock::time_point now, std::optional<double> serverSeconds);
    void Loop();
    void ReadPreferences();
    void TraceAcknowledged();

    LocalAnalyticsOptions options_;
    AnalyticsOutbox outbox_;
    std::string session_;

    // Shared between the game thread and the sender.
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::string installId_;
    bool sending_ = true;
    bool flush_ = false;
    bool kicked_ = false;
    bool stopping_ = false;
    // Batches the server took, traced as "analytics.sent" by the game thread (Pump, or the
    // destructor at quit) so that they land in the frame's trace, not after it.
    std::vector<nlohmann::json> acknowledged_;
    std::atomic<bool> acknowledgedWaiting_{false};

    // The sender's own (its thread, or the game thread in the browser).
    std::shared_ptr<io::WebRequest> inFlight_;
    std::uint64_t inFlightFirst_ = 0;
    std::uint64_t inFlightLast_ = 0;
    std::size_t inFlightCount_ = 0;
    int failures_ = 0;
    Clock::time_point retryAt_{};
    std::optional<Clock::time_point> pendingSince_;
    std::mt19937_64 random_;

    // The game thread's.
    int framesToPreferences_ = 0;
    bool preferencesRead_ = false;
    int lastPreference_ = 1;
    bool wasPaused_ = false;

    std::thread thread_;
};

}  // namespace platform::services
