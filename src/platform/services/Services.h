#pragma once
// The one place where the game reaches the platform services.
//
// Lifecycle:
// - The runner, at start: builds the Settings (Settings::LoadShipped(), then
//   each --set with OverrideAssignment), sets Paths::SetDataDirectory when
//   given one, and calls InstallSettings. It may install its own services.
// - Any service not installed is made on first use: the local implementation
//   built from CurrentSettings() and Paths::DataDirectory() as they are then.
//   Without InstallSettings, the shipped settings file is loaded on first use.
// - Every frame the runner calls Pump(), which completes the local work asked
//   for since the last frame, then Tick(unscaled delta seconds), which moves the
//   clock of the services that keep one (the ad simulation); ServicesFrameStep
//   does both. Neither waits for a transfer or a worker, and with nothing
//   pending neither takes a lock.
// - At exit, and between runs, the runner calls Reset(): every service is
//   destroyed (worker threads stopped; a fetch in flight ends Cancelled) and
//   the settings forgotten; the next use builds new ones.
// - Tests install doubles with Install...() (which destroys the one replaced)
//   and call Reset() in their tear-down, so no service leaks into the next test.
//
// Each engine has its own services and settings (two test worlds never share
// one); the accessors answer the current engine's, or the process's own while
// no engine is current. A thread other than the game thread reaches the
// engine current at the moment it asks.
//
// The accessors may be called from any thread; the references they return stay
// valid until the service is replaced or Reset() is called, which happens on
// the game thread while no worker-thread callback is using them.
#include <memory>

#include "platform/services/AdMediationService.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/DeviceBridge.h"
#include "platform/services/NotificationService.h"
#include "platform/services/RemoteConfigService.h"
#include "platform/services/Settings.h"

namespace platform::services {

class Services {
  public:
    static RemoteConfigService& RemoteConfig();
    static AnalyticsService& Analytics();
    static AdMediationService& Advertising();
    static NotificationService& Notifications();
    static DeviceBridge& Device();
    // The settings in force; throws SettingsError when the shipped file must be
    // loaded and cannot be.
    static const Settings& CurrentSettings();

    // Replace what the accessors answer; a null pointer goes back to the default.
    static void InstallSettings(Settings settings);
    static void InstallRemoteConfig(std::unique_ptr<RemoteConfigService> service);
    static void InstallAnalytics(std::unique_ptr<AnalyticsService> service);
    static void InstallAdvertising(std::unique_ptr<AdMediationService> service);
    static void InstallNotifications(std::unique_ptr<NotificationService> service);
    static void InstallDevice(std::unique_ptr<DeviceBridge> service);

    // Builds every service not yet installed now, so that bad settings are
    // reported at start rather than at first use. Throws SettingsError.
    static void CreateDefaults();
    // Moves the services' own clocks by `seconds` of unscaled game time; once per frame.
    static void Tick(double seconds);
    // Completes the local work asked of services already in use (see
    // RemoteConfigService::Pump) and the analytics' upkeep (AnalyticsService::Pump); once
    // per frame, on the game thread.
    static void Pump();
    // Destroys every service and forgets the settings.
    static void Reset();
};

}  // namespace platform::services
