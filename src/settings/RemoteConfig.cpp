// What this file must guarantee:
// - no Setup() pass before values exist: a first run applies nothing until
//   its first fetch succeeds, and a run with a stored fetch applies the
//   stored values at once;
// - at most one fetch at a time, and a fetch only when the last success is
//   older than the cache period (or unknown);
// - the fetch completion, which the service calls on a worker thread, touches
//   nothing but MainThreadQueue; the Setup() pass, the preference write and
//   the listeners all run on the game thread;
// - one group failing its Setup() neither stops the others nor the listeners.
#include "settings/RemoteConfig.h"

#include <charconv>
#include <exception>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/EngineStatics.h"
#include "platform/core/Log.h"
#include "platform/core/PreferenceStore.h"
#include "platform/core/Registry.h"
#include "platform/core/Trace.h"
#include "platform/services/Services.h"
#include "settings/MainThreadQueue.h"

using namespace platform;
using platform::io::DateTime;
using platform::services::Services;
using platform::services::TaskEnd;

namespace zentik {

namespace {
constexpr const char* kFetchDateKey = "LastSuccessedFetchDate";

const char* TaskEndName(TaskEnd end) {
    switch (end) {
        case TaskEnd::Cancelled:
            return "cancelled";
        case TaskEnd::Faulted:
            return "faulted";
        case TaskEnd::Completed:
            return "completed";
    }
    return "faulted";
}
}  // namespace

services::ConfigDefaults RemoteConfig::defaults;
bool RemoteConfig::IsFetchComplete = false;
Notification<> RemoteConfig::OnFetchComplete;

REGISTER_COMPONENT_AS(zentik::RemoteConfig, "RemoteConfig",
                      field("SettingsScripts", &RemoteConfig::SettingsScripts),
                      method("AssignRemoteSettingBaseChilds",
                             &RemoteConfig::AssignRemoteSettingBaseChilds));
REGISTER_ENGINE_STATICS(RemoteConfig::defaults, RemoteConfig::IsFetchComplete);

void RemoteConfig::AssignRemoteSettingBaseChilds() {
    SettingsScripts.clear();
    for (RemoteSettingsBase* group : Owner().GetComponents<RemoteSettingsBase>()) {
        SettingsScripts.emplace_back(group);
    }
}

void RemoteConfig::InitializeNimbus() {
    defaults.clear();
    for (const Ref<RemoteSettingsBase>& group : SettingsScripts) {
        if (!group) {
            continue;
        }
        for (const auto& [key, value] : group->defaults) {
            if (defaults.contains(key)) {
                continue;  // the first group that declares a key wins
            }
            std::visit(
                [&, &key = key](const auto& v) {
                    using V = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<V, std::int32_t>) {
                        defaults.emplace(key, std::int64_t{v});
                    } else {
                        defaults.emplace(key, v);
                    }
                },
                value);
        }
    }
    Services::RemoteConfig().SetDefaults(defaults);
    isInitialized = true;
    FetchData();
}

void RemoteConfig::FetchData() {
    if (FetchExist()) {
        bool changed = Services::RemoteConfig().Activate();
        if (Trace::Enabled()) {
            Trace::Emit("remote.activate", {{"changed", changed}});
        }
        OnRemoteConfigFetched();
    }
    DateTime now = DateTime::Now();
    // The stored date vouches for stored values; once those were found unreadable and set
    // aside it vouches for nothing, and a fetch follows.
    DateTime last = Services::RemoteConfig().StoredValuesLost() ? DateTime::MinValue()
                                                                : GetLastSuccessedFetchDate();
    // A stored date later than now (the clock was set back) says nothing about
    // how old the values are; it must not hold fetching off until that date.
    // Compared in ticks: fractions of a second count.
    if (last > now || now - last > GetCacheExpiration()) {
        StartFetchData();
    }
}

void RemoteConfig::StartFetchData() {
    isFetchInProgress = true;
    Ref<RemoteConfig> self(this);
    Services::RemoteConfig().Fetch(GetCacheExpiration(), [self](TaskEnd end) {
        // Worker thread: only the hand-over happens here.
        MainThreadQueue::Enqueue([self, end] {
            if (RemoteConfig* config = self.Get()) {
                config->FetchComplete(end);
            }
        });
    });
}

void RemoteConfig::FetchComplete(TaskEnd fetchTask) {
    if (fetchTask == TaskEnd::Cancelled) {
        Log::Debug("Fetch canceled.");
    } else if (fetchTask == TaskEnd::Faulted) {
        Log::Debug("Fetch encountered an error.");
    } else {
        Log::Debug("Fetch completed successfully!");
    }
    if (Trace::Enabled()) {
        Trace::Emit("remote.fetch", {{"status", TaskEndName(fetchTask)}});
    }
    auto& service = Services::RemoteConfig();
    if (service.LastFetch() == services::LastFetchStatus::Success) {
        bool changed = service.Activate();
        if (Trace::Enabled()) {
            Trace::Emit("remote.activate", {{"changed", changed}});
        }
        OnRemoteConfigFetched();
        SetLastSuccessedFetchDate();
    }
    isFetchInProgress = false;
}

void RemoteConfig::OnRemoteConfigFetched() {
    int failed = 0;
    for (const Ref<RemoteSettingsBase>& group : SettingsScripts) {
        if (!group) {
            continue;
        }
        try {
            group->Setup();
        } catch (const std::exception& e) {
            ++failed;
            Log::Warning("RemoteConfig: " + std::string(group->TypeName()) +
                         ".Setup failed: " + e.what() + "; its earlier values stay");
        }
    }
    IsFetchComplete = true;
    if (Trace::Enabled()) {
        Trace::Emit("remote.apply",
                    {{"groups", static_cast<int>(SettingsScripts.size())}, {"failed", failed}});
    }
    OnFetchComplete.Raise();
}

void RemoteConfig::OnApplicationPause(bool paused) {
    if (!paused && isInitialized && !isFetchInProgress) {
        FetchData();
    }
}

std::chrono::seconds RemoteConfig::GetCacheExpiration() {
    return Services::RemoteConfig().DefaultCacheExpiration();
}

bool RemoteConfig::FetchExist() {
    return PreferenceStore::Current().HasKey(kFetchDateKey);
}

DateTime RemoteConfig::GetLastSuccessedFetchDate() {
    if (!FetchExist()) {
        return DateTime::MinValue();
    }
    std::string text = PreferenceStore::Current().GetString(kFetchDateKey);
    std::int64_t binary = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), binary);
    if (error == std::errc() && end == text.data() + text.size() && !text.empty()) {
        if (auto date = DateTime::FromBinary(binary)) {
            return *date;
        }
    }
    Log::Warning(std::string("RemoteConfig: the preference \"") + kFetchDateKey + "\" holds \"" +
                 text + "\", which is not a stored date; it counts as no date, so a fetch follows");
    return DateTime::MinValue();
}

void RemoteConfig::SetLastSuccessedFetchDate() {
    PreferenceStore::Current().SetString(kFetchDateKey, std::to_string(DateTime::Now().ToBinary()));
}

}  // namespace zentik
