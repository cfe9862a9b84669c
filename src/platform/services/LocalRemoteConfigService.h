#pragma once
// The remote configuration service of this machine: the remote document is a
// JSON object of key to value at a configured URL (shipped as a file:// URL
// of assets/remote_config.json; http and https work too), fetched on the
// service's worker thread when they come over the network; a file:// document, like an
// answer from the stored values, is local work that the next Pump does on the game thread,
// so that it lands at a frame the game clock fixes. The fetched and the activated values are
// kept with
// their fetch time in remote_config_cache.json of the data directory, so a
// later run answers from them, and a fetch within the cache period is answered
// from them without a request.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/io/WebRequest.h"
#include "platform/services/RemoteConfigService.h"
#include "platform/services/Settings.h"
#include "platform/services/detail/SerialWorker.h"

namespace platform::services {

struct LocalRemoteConfigOptions {
    // Where the remote document is fetched from.
    std::string url;
    // Holds remote_config_cache.json.
    std::filesystem::path dataDirectory;
    // What DefaultCacheExpiration answers.
    std::chrono::seconds defaultCacheExpiration{12 * 3600};
    // Seconds one fetch may take before it counts as failed.
    double fetchTimeoutSeconds = 10;
    // The wall clock that dates fetches; the system clock when empty (tests move it).
    std::function<std::chrono::system_clock::time_point()> now;

    // From the settings remote_config.url, remote_config.cache_expiration_seconds
    // and remote_config.fetch_timeout_seconds; throws SettingsError when a value
    // is out of range.
    static LocalRemoteConfigOptions FromSettings(const Settings& settings,
                                                 const std::filesystem::path& dataDirectory);
};

class LocalRemoteConfigService : public RemoteConfigService {
  public:
    // Reads the stored cache at once; an unreadable one is kept aside and ignored.
    explicit LocalRemoteConfigService(LocalRemoteConfigOptions options);
    // Shuts down: see Shutdown.
    ~LocalRemoteConfigService() override;

    void CheckAndFixDependencies(DependencyCallback done) override;
    AppHandle DefaultApp() const override;
    void SetDefaults(const ConfigDefaults& defaults) override;
    void Fetch(std::chrono::seconds cacheExpiration, FetchCallback done) override;
    bool Activate() override;
    FetchInfo Info() const override;
    bool StoredValuesLost() const override;
    std::string GetString(std::string_view key) const override;
    std::chrono::seconds DefaultCacheExpiration() const override;

    // Runs the local requests made since the last pump (the dependency check, answers from
    // the stored values, file:// documents) and calls their completions, on the calling
    // thread. Once per frame, on the game thread; with none queued it only reads a flag.
    void Pump() override;
    // Lets a running fetch finish, ends it and every queued one as Cancelled
    // (their results are dropped), and stops the worker. Later requests end
    // Cancelled at once, on the calling thread. Not from a completion callback.
    void Shutdown();

    // remote_config_cache.json in `dataDirectory`.
    static std::filesystem::path CacheFile(const std::filesystem::path& dataDirectory);

  private:
    struct State;

    void RunFetch(std::chrono::seconds cacheExpiration, const FetchCallback& done);
    // The steps of a fetch: answered from fresh stored values (true), else a
    // request started, and its answer read, stored and reported.
    bool AnswerFromStore(std::chrono::seconds cacheExpiration, const FetchCallback& done);
    std::shared_ptr<io::WebRequest> StartRequest() const;
    void FinishFetch(const io::WebResult& result, std::chrono::system_clock::time_point started,
                     const FetchCallback& done);
    // The browser build has one thread, which a request answers between
    // frames: a transfer starts at Fetch and each Pump finishes what has
    // arrived (no job waits for it).
    struct Transfer {
        std::shared_ptr<io::WebRequest> request;
        std::chrono::system_clock::time_point started;
        FetchCallback done;
    };
    void FinishTransfers();
    std::vector<Transfer> transfers_;
    // Queues a request for the next Pump; after Shutdown, cancels it at once.
    void PostLocal(detail::SerialWorker::Job job);
    // Whether the fetched values answer a fetch with this period now.
    bool FreshLocked(std::chrono::system_clock::time_point now,
                     std::chrono::seconds cacheExpiration) const;
    void StoreLocked();

    LocalRemoteConfigOptions options_;
    mutable std::mutex mutex_;
    std::unique_ptr<State> state_;
    std::unique_ptr<detail::SerialWorker> worker_;
    // Local requests waiting for the next Pump; `localPending_` lets a pump with none
    // return without taking the lock.
    std::mutex localMutex_;
    std::vector<detail::SerialWorker::Job> local_;
    bool shutDown_ = false;
    std::atomic<bool> localPending_{false};
};

}  // namespace platform::services
