// What this file must guarantee: one instance of each service at a time per
// engine, created at most once even when two threads ask first together; and
// no service is destroyed while the lock is held, because destroying one joins
// its worker, whose callbacks may themselves ask for a service.
// Each engine owns its own registry (an engine static): the accessors answer
// the current engine's, and an engine's services go with it.
#include "platform/services/Services.h"

#include <atomic>
#include <mutex>
#include <optional>

#include "platform/core/Paths.h"
#include "platform/core/detail/StaticSlot.h"
#include "platform/services/LocalAdMediationService.h"
#include "platform/services/LocalAnalyticsService.h"
#include "platform/services/LocalDeviceBridge.h"
#include "platform/services/LocalNotificationService.h"
#include "platform/services/LocalRemoteConfigService.h"

namespace platform::services {
namespace {

struct Registry {
    std::recursive_mutex mutex;
    std::optional<Settings> settings;
    std::unique_ptr<RemoteConfigService> remoteConfig;
    std::unique_ptr<AnalyticsService> analytics;
    std::unique_ptr<AdMediationService> advertising;
    std::unique_ptr<NotificationService> notifications;
    std::unique_ptr<DeviceBridge> device;
    // What Pump and Tick reach every frame, readable without the lock; set under it.
    std::atomic<RemoteConfigService*> liveRemoteConfig{nullptr};
    std::atomic<AdMediationService*> liveAdvertising{nullptr};
    std::atomic<AnalyticsService*> liveAnalytics{nullptr};

    // As Reset: the ad simulation first, as its listeners may still reach the others.
    ~Registry() {
        advertising.reset();
        remoteConfig.reset();
    }
    Registry() = default;
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    void PublishLocked() {
        liveRemoteConfig.store(remoteConfig.get(), std::memory_order_release);
        liveAdvertising.store(advertising.get(), std::memory_order_release);
        liveAnalytics.store(analytics.get(), std::memory_order_release);
    }
};

// The current engine's registry. `gOwned` owns it and changes only under
// `gMaking`; `gLive` lets the accessors find it without the lock. The
// process's own registry (no engine current) is never destroyed: services
// must be gone (Reset) before the process ends, and a static destructor would
// run after the log and trace they use are gone.
std::mutex gMaking;
Registry* gOwned = nullptr;
std::atomic<Registry*> gLive{nullptr};

Registry& TheRegistry() {
    if (Registry* live = gLive.load(std::memory_order_acquire)) {
        return *live;
    }
    std::lock_guard lock(gMaking);
    if (!gOwned) {
        gOwned = new Registry();
        gLive.store(gOwned, std::memory_order_release);
    }
    return *gOwned;
}

// Moves the registry between the variables and an engine's copy when the
// current engine changes. A registry moved out stays alive (a worker may
// still be using it) until its engine goes.
class RegistrySlot final : public platform::detail::StaticSlot {
  public:
    std::unique_ptr<platform::detail::StaticCopy> MakeInitial() const override {
        return std::make_unique<Copy>();
    }
    void Exchange(platform::detail::StaticCopy& copy) override {
        Copy& c = static_cast<Copy&>(copy);
        std::lock_guard lock(gMaking);
        Registry* incoming = c.registry.release();
        c.registry.reset(gOwned);
        gOwned = incoming;
        gLive.store(gOwned, std::memory_order_release);
    }

  private:
    struct Copy final : platform::detail::StaticCopy {
        std::unique_ptr<Registry> registry;
    };
};
const bool gRegistrySlot [[maybe_unused]] =
    (platform::detail::RegisterStaticSlot(new RegistrySlot()), true);

const Settings& SettingsLocked(Registry& r) {
    if (!r.settings) {
        r.settings = Settings::LoadShipped();
    }
    return *r.settings;
}

template <typename Service, typename Make>
Service& Get(std::unique_ptr<Service> Registry::*slot, Make make) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    if (!(r.*slot)) {
        r.*slot = make(SettingsLocked(r), Paths::DataDirectory());
        r.PublishLocked();
    }
    return *(r.*slot);
}

template <typename Service>
void Install(std::unique_ptr<Service> Registry::*slot, std::unique_ptr<Service> service) {
    Registry& r = TheRegistry();
    std::unique_lock lock(r.mutex);
    std::swap(r.*slot, service);
    r.PublishLocked();
    lock.unlock();
    service.reset();  // the one replaced, outside the lock
}

std::unique_ptr<RemoteConfigService> MakeRemoteConfig(const Settings& s,
                                                      const std::filesystem::path& dir) {
    return std::make_unique<LocalRemoteConfigService>(
        LocalRemoteConfigOptions::FromSettings(s, dir));
}

std::unique_ptr<AnalyticsService> MakeAnalytics(const Settings& s,
                                                const std::filesystem::path& dir) {
    return std::make_unique<LocalAnalyticsService>(LocalAnalyticsOptions::FromSettings(s, dir));
}

std::unique_ptr<AdMediationService> MakeAdvertising(const Settings& s,
                                                    const std::filesystem::path&) {
    return std::make_unique<LocalAdMediationService>(LocalAdMediationOptions::FromSettings(s));
}

std::unique_ptr<NotificationService> MakeNotifications(const Settings&,
                                                       const std::filesystem::path& dir) {
    return std::make_unique<LocalNotificationService>(dir);
}

std::unique_ptr<DeviceBridge> MakeDevice(const Settings& s, const std::filesystem::path& dir) {
    return std::make_unique<LocalDeviceBridge>(LocalDeviceOptions::FromSettings(s, dir));
}

}  // namespace

RemoteConfigService& Services::RemoteConfig() {
    return Get(&Registry::remoteConfig, MakeRemoteConfig);
}

AnalyticsService& Services::Analytics() {
    return Get(&Registry::analytics, MakeAnalytics);
}

AdMediationService& Services::Advertising() {
    return Get(&Registry::advertising, MakeAdvertising);
}

NotificationService& Services::Notifications() {
    return Get(&Registry::notifications, MakeNotifications);
}

DeviceBridge& Services::Device() {
    return Get(&Registry::device, MakeDevice);
}

const Settings& Services::CurrentSettings() {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    return SettingsLocked(r);
}

void Services::InstallSettings(Settings settings) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    r.settings = std::move(settings);
}

void Services::InstallRemoteConfig(std::unique_ptr<RemoteConfigService> service) {
    Install(&Registry::remoteConfig, std::move(service));
}

void Services::InstallAnalytics(std::unique_ptr<AnalyticsService> service) {
    Install(&Registry::analytics, std::move(service));
}

void Services::InstallAdvertising(std::unique_ptr<AdMediationService> service) {
    Install(&Registry::advertising, std::move(service));
}

void Services::InstallNotifications(std::unique_ptr<NotificationService> service) {
    Install(&Registry::notifications, std::move(service));
}

void Services::InstallDevice(std::unique_ptr<DeviceBridge> service) {
    Install(&Registry::device, std::move(service));
}

void Services::CreateDefaults() {
    RemoteConfig();
    Analytics();
    Advertising();
    Notifications();
    Device();
}

void Services::Pump() {
    if (RemoteConfigService* remote =
            TheRegistry().liveRemoteConfig.load(std::memory_order_acquire)) {
        remote->Pump();
    }
    if (AnalyticsService* analytics = TheRegistry().liveAnalytics.load(std::memory_order_acquire)) {
        analytics->Pump();
    }
}

void Services::Tick(double seconds) {
    // Only a service already in use has a clock to move.
    if (AdMediationService* advertising =
            TheRegistry().liveAdvertising.load(std::memory_order_acquire)) {
        advertising->Tick(seconds);
    }
}

void Services::Reset() {
    Registry& r = TheRegistry();
    Registry old;
    {
        std::lock_guard lock(r.mutex);
        std::swap(old.remoteConfig, r.remoteConfig);
        std::swap(old.analytics, r.analytics);
        std::swap(old.advertising, r.advertising);
        std::swap(old.notifications, r.notifications);
        std::swap(old.device, r.device);
        r.settings.reset();
        r.PublishLocked();
    }
    // `old` goes here, outside the lock: the ad simulation first, as its
    // listeners may still reach the others.
    old.advertising.reset();
    old.remoteConfig.reset();
}

}  // namespace platform::services
