#pragma once
// The remote configuration as the game sees it: merges the settings groups'
// defaults and gives them to the service, applies the values of the last
// successful fetch at start-up, fetches anew when those are older than the
// cache period, remembers when a fetch last succeeded (preference
// "LastSuccessedFetchDate") and tells listeners each time values have been
// applied. Everything here runs on the game thread; the service's fetch
// completion is handed over through MainThreadQueue.
#include <chrono>
#include <functional>
#include <vector>

#include "platform/core/Notification.h"
#include "platform/core/Ref.h"
#include "platform/core/Script.h"
#include "platform/io/DateTime.h"
#include "platform/services/RemoteConfigService.h"
#include "settings/RemoteSettingsBase.h"

namespace zentik {

using FetchCompleteDelegate = std::function<void()>;

class RemoteConfig : public platform::Script {
  public:
    // The merged defaults of all groups, as last given to the service.
    static platform::services::ConfigDefaults defaults;
    // True once values have been applied at least once in this run.
    static bool IsFetchComplete;
    // Raised on the game thread each time values have been applied.
    static platform::Notification<> OnFetchComplete;

    // The groups, in the order they are merged and set up; set in the scene.
    std::vector<platform::Ref<RemoteSettingsBase>> SettingsScripts;
    // The defaults have been given to the service.
    bool isInitialized = false;
    // A fetch has been started and has not completed.
    bool isFetchInProgress = false;

    // Called once by NimbusBase, on the game thread, when the service is available.
    void InitializeNimbus();
    // Fills SettingsScripts with every group on this object, in attachment order.
    void AssignRemoteSettingBaseChilds();

    void OnApplicationPause(bool paused) override;

  private:
    void FetchData();
    void StartFetchData();
    void FetchComplete(platform::services::TaskEnd fetchTask);
    void OnRemoteConfigFetched();
    // The service's default cache-expiration period.
    static std::chrono::seconds GetCacheExpiration();
    // True when a fetch has ever succeeded ("LastSuccessedFetchDate" is stored).
    static bool FetchExist();
    // The stored date; the minimum date when absent or unreadable.
    static platform::io::DateTime GetLastSuccessedFetchDate();
    // Stores the current local time; the store is not saved at once.
    static void SetLastSuccessedFetchDate();
};

}  // namespace zentik
