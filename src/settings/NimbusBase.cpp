/*
 * Starts analytics and the remote configuration once the service reports that it is available.
 * OnCreate keeps the first object as the live one and requests the dependency check; the answer
 * arrives on a worker thread and passes through EnqueueStart to MainThreadQueue, whose action does
 * the start on the game thread. InitializeNimbus takes the same path without a handle. A live
 * MainThreadQueue must exist by then, or the start is dropped.
 */
#include "settings/NimbusBase.h"

#include "platform/core/Engine.h"
#include "platform/core/EngineStatics.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/services/Services.h"
#include "settings/MainThreadQueue.h"

using namespace platform;
using platform::services::DependencyStatus;
using platform::services::Services;

namespace zentik {

Ref<NimbusBase> NimbusBase::Instance;
std::optional<services::AppHandle> NimbusBase::app;

REGISTER_COMPONENT_AS(zentik::NimbusBase, "NimbusBase", field("analytics", &NimbusBase::analytics),
                      field("remoteConfig", &NimbusBase::remoteConfig),
                      method("ShowError", &NimbusBase::ShowError),
                      method("AssignReferences", &NimbusBase::AssignReferences),
                      method("InitializeNimbus", &NimbusBase::InitializeNimbus));
REGISTER_ENGINE_STATICS(NimbusBase::Instance, NimbusBase::app);

void NimbusBase::ShowError() {}

void NimbusBase::AssignReferences() {
    // One missing reference is enough to look up both again, which also replaces the one that was
    // set.
    if (!analytics || !remoteConfig) {
        analytics = SceneObject::FindFirstOfType<Analytics>();
        remoteConfig = SceneObject::FindFirstOfType<RemoteConfig>();
    }
}

void NimbusBase::OnCreate() {
    AssignReferences();
    // A second copy leaves here, before it can replace Instance or request another check.
    if (Instance) {
        SceneObject::Destroy(&Owner());
        return;
    }
    Instance = this;
    Owner().KeepAcrossLoads();
    // The callback carries a Ref instead of `this`, because the object may be gone when the answer
    // comes; it is resolved only on the game thread.
    Ref<NimbusBase> self(this);
    Services::RemoteConfig().CheckAndFixDependencies([self](DependencyStatus status) {
        // Worker thread: nothing of the game is touched here.
        if (status != DependencyStatus::Available) {
            return;  // analytics never becomes ready and no remote value is applied
        }
        EnqueueStart(self, Services::RemoteConfig().DefaultApp());
    });
}

void NimbusBase::InitializeNimbus() {
    EnqueueStart(Ref<NimbusBase>(this), std::nullopt);
}

void NimbusBase::EnqueueStart(Ref<NimbusBase> target, std::optional<services::AppHandle> handle) {
    // One action: the handle is kept on the game thread, with the start.
    MainThreadQueue::Enqueue([target, handle = std::move(handle)] {
        // Without a handle, an `app` kept earlier stays. The handle is stored even if the target
        // no longer exists.
        if (handle) {
            app = *handle;
        }
        NimbusBase* nimbus = target.Get();
        if (!nimbus) {
            return;
        }
        // Analytics goes first: with a stored fetch date, the configuration's start applies values
        // and raises OnFetchComplete before it returns.
        Analytics::InitializeNimbus();
        if (RemoteConfig* config = nimbus->remoteConfig.Get()) {
            config->InitializeNimbus();
        } else {
            Log::Warning(
                "NimbusBase: no RemoteConfig is set or found; the settings groups keep their "
                "built-in values");
        }
    });
}

}  // namespace zentik
