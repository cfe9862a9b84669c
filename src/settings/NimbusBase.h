#pragma once
// The remote-settings start-up object. It survives scene loads, asks the
// remote configuration service whether it can run and, once it can, marks
// analytics ready and starts the remote configuration. A second copy (the
// scene that holds it loaded again) destroys itself.
#include <optional>

#include "platform/core/Ref.h"
#include "platform/core/Script.h"
#include "platform/services/RemoteConfigService.h"
#include "settings/Analytics.h"
#include "settings/RemoteConfig.h"

namespace zentik {

class NimbusBase : public platform::Script {
  public:
    // The one live start-up object.
    static platform::Ref<NimbusBase> Instance;
    // The service's default application handle, kept once the service is available.
    static std::optional<platform::services::AppHandle> app;

    // Set in the scene, or found in the loaded scenes at creation.
    platform::Ref<Analytics> analytics;
    platform::Ref<RemoteConfig> remoteConfig;

    // Does nothing.
    void ShowError();
    // Takes the first Analytics and RemoteConfig of the loaded scenes when
    // either reference is not set.
    void AssignReferences();
    // Hands the start (analytics ready, then the remote configuration) to the
    // game thread through MainThreadQueue.
    void InitializeNimbus();

    void OnCreate() override;

  private:
    static void EnqueueStart(platform::Ref<NimbusBase> target,
                             std::optional<platform::services::AppHandle> handle);
};

}  // namespace zentik
