#pragma once
// The remote configuration service: the maker changes the game's switches and
// numbers after release by publishing a document of key to value; the game
// gives the service its defaults, fetches, activates what was fetched and
// reads typed values.
//
// Threads: the two asynchronous operations (the dependency check and the
// fetch) never call their completion inside the call that starts them: a
// transfer over the network completes on the service's worker thread when it
// ends; work that stays on the device completes at the next Pump, on the
// thread that pumps. Game code hands every completion over to its main-thread
// queue. Every other operation may be called from any thread.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace platform::services {

// Whether the service can run on this device; only Available lets the game use it.
enum class DependencyStatus {
    Available = 0,
    UnavailableDisabled = 1,
    UnavailableInvalid = 2,
    UnavailableMissing = 3,
    UnavailableUpdating = 4,
    UnavailableOther = 5,
};

// How an asynchronous task of the service ended.
enum class TaskEnd { Completed, Cancelled, Faulted };

// The status of the last fetch as the service reports it (0 = success, 1 = failure).
enum class LastFetchStatus { Success = 0, Failure = 1, NoFetchYet = 2 };

// A default value given to the service.
using ConfigValue = std::variant<bool, std::int64_t, double, std::string>;
using ConfigDefaults = std::map<std::string, ConfigValue, std::less<>>;

// The service's application handle; the game only keeps it.
struct AppHandle {
    std::string name;
};

struct FetchInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::NoFetchYet;
    // When the values held as fetched were fetched (wall clock); the epoch when none are.
    std::chrono::system_clock::time_point fetchTime{};
    // When the activated values were fetched; the epoch when none are active.
    std::chrono::system_clock::time_point activatedFetchTime{};
};

class RemoteConfigService {
  public:
    using DependencyCallback = std::function<void(DependencyStatus)>;
    using FetchCallback = std::function<void(TaskEnd)>;

    virtual ~RemoteConfigService() = default;

    // Checks (and where it can, fixes) what the service needs; `done` is called
    // once, on the worker thread.
    virtual void CheckAndFixDependencies(DependencyCallback done) = 0;
    // The default application handle; valid once the dependency check said Available.
    virtual AppHandle DefaultApp() const = 0;
    // Replaces the defaults answered for keys that no activated fetch holds.
    virtual void SetDefaults(const ConfigDefaults& defaults) = 0;
    // Fetches the remote values unless the ones already fetched are younger
    // than `cacheExpiration`; `done` is called once, on the worker thread. A
    // completed task does not activate anything: see Activate.
    virtual void Fetch(std::chrono::seconds cacheExpiration, FetchCallback done) = 0;
    // Makes the fetched values the ones answered; true when that changed them.
    virtual bool Activate() = 0;
    // The status of the last fetch and the times of the fetched and active values.
    virtual FetchInfo Info() const = 0;
    // True when the values stored by an earlier run were found unreadable and set aside
    // at start and nothing has been fetched since: a stored fetch date then no longer
    // vouches for them.
    virtual bool StoredValuesLost() const { return false; }
    LastFetchStatus LastFetch() const { return Info().lastFetchStatus; }

    // The activated value of `key`, else its default, as text; a key known to
    // neither reads as "".
    virtual std::string GetString(std::string_view key) const = 0;
    // The same value converted; unless a service has its own rules, by those of
    // ConfigValueText.h (an unknown key reads as false, 0 and 0.0).
    virtual bool GetBool(std::string_view key) const;
    virtual std::int64_t GetLong(std::string_view key) const;
    virtual double GetDouble(std::string_view key) const;

    // The period after which the game fetches anew (a setting; 12 hours as shipped).
    virtual std::chrono::seconds DefaultCacheExpiration() const = 0;
    // Completes the local work asked for since the last pump, so that it lands
    // at a frame the game clock fixes, whatever the machine's speed; it never
    // waits for a transfer or a worker. Once per frame, on the game thread.
    virtual void Pump() {}
};

}  // namespace platform::services
