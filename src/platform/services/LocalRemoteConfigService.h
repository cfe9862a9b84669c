#pragma once
// The remote configuration service of this machine: the remote document is a
// JSON object of key to value at a configured URL (shipped as a file:// URL
// of assets/remote_config.json; http and https work too), fetched on the
// service's worker thread. The fetched and the activated values are kept with
// their fetch time in remote_config_cache.json of the data directory, so a
// later run answers from them, and a fetch within the cache period is answered
// from them without a request.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/services/RemoteConfigService.h"
#include "platform/services/Settings.h"

namespace platform::services {

namespace detail {
class SerialWorker;
}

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
    std::string GetString(std::string_view key) const override;
    std::chrono::seconds DefaultCacheExpiration() const override;

    // Lets a running fetch finish, ends it and every queued one as Cancelled
    // (their results are dropped), and stops the worker. Later requests end
    // Cancelled at once, on the calling thread. Not from a completion callback.
    void Settle() override;
    void Shutdown();

    // remote_config_cache.json in `dataDirectory`.
    static std::filesystem::path CacheFile(const std::filesystem::path& dataDirectory);

  private:
    struct State;

    void RunFetch(std::chrono::seconds cacheExpiration, const FetchCallback& done);
    void StoreLocked();

    LocalRemoteConfigOptions options_;
    mutable std::mutex mutex_;
    std::unique_ptr<State> state_;
    std::unique_ptr<detail::SerialWorker> worker_;
};

}  // namespace platform::services
