/*
 * Connects the game to the mediation service and keeps an interstitial requested ahead of need.
 * OnCreate initialises the service and OnStart makes the first interstitial and banner requests.
 * While the object is enabled, service events travel from the worker thread through
 * MainThreadQueue to the game thread, where a closed interstitial leads to the next request and a
 * loaded banner is hidden and marked ready. ShowInterstitial is static and works from the service
 * and lastInterstitialAt alone, so it needs no live object.
 */
#include "ads/Advertising.h"

#include <exception>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/EngineStatics.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/services/Services.h"
#include "settings/AdvertisingAnalytics.h"
#include "settings/AdvertisingSettings.h"
#include "settings/MainThreadQueue.h"

using namespace platform;
using platform::services::AdUnit;
using platform::services::Services;
using zentik::AdvertisingAnalytics;
using zentik::MainThreadQueue;

Ref<Advertising> Advertising::instance;
double Advertising::lastInterstitialAt = -1.0;

REGISTER_SCRIPT(Advertising, field("BannerPosition", &Advertising::BannerPosition),
                field("IsBannerReady", &Advertising::IsBannerReady),
                method("ShowBanner", &Advertising::ShowBanner),
                method("LoadBanner", &Advertising::LoadBanner),
                method("BannerLoadedEvent", &Advertising::BannerLoadedEvent),
                method("InterstitialAdClosedEvent", &Advertising::InterstitialAdClosedEvent));
REGISTER_ENGINE_STATICS(Advertising::lastInterstitialAt, Advertising::instance);

void Advertising::OnCreate() {
    instance = this;
    Owner().KeepAcrossLoads();
    std::string key;
    try {
        key = Services::CurrentSettings().GetString("ads.application_key");
    } catch (const std::exception& e) {
        Log::Error(std::string("Advertising: no application key (") + e.what() +
                   "); the service is initialised without one");
    }
    Services::Advertising().Init(key, {AdUnit::Interstitial, AdUnit::Banner});
}

void Advertising::OnStart() {
    Services::Advertising().LoadInterstitial();
    AdvertisingAnalytics::FromAdvertisingScript("inter_request");
    LoadBanner();
}

void Advertising::OnEnable() {
    auto& ads = Services::Advertising();
    // The banner job may run after this object has gone, so it carries a Ref and checks it at run
    // time instead of holding a bare pointer.
    Ref<Advertising> self(this);
    // Worker thread: each listener only hands its work to the game thread.
    // Unsubscribing waits for a call in progress, so `this` outlives every call.
    subscriptions_.Add(ads.InterstitialClosed, [this] { InterstitialAdClosedEvent(); });
    subscriptions_.Add(ads.BannerLoaded, [self] {
        MainThreadQueue::Enqueue([self] {
            if (Advertising* advertising = self.Get()) {
                advertising->BannerLoadedEvent();
            }
        });
    });
}

void Advertising::OnDisable() {
    // Jobs already queued still run after this: the banner job checks its Ref, and the
    // interstitial job captures nothing.
    subscriptions_.RemoveAll();
}

void Advertising::LoadBanner() {
    Services::Advertising().LoadBanner(BannerPosition);
}

void Advertising::BannerLoadedEvent() {
    HideBanner();
    IsBannerReady = true;
}

void Advertising::InterstitialAdClosedEvent() {
    // Called on the service's worker thread: the work runs on the game thread.
    MainThreadQueue::Enqueue([] {
        Services::Advertising().LoadInterstitial();
        AdvertisingAnalytics::FromAdvertisingScript("inter_request");
    });
}

void Advertising::ShowBanner() {
    AdvertisingAnalytics::FromAdvertisingScript("banner_showed");
    Services::Advertising().DisplayBanner();
}

void Advertising::HideBanner() {
    Services::Advertising().HideBanner();
}

void Advertising::ShowInterstitial(InterstitialSource source) {
    auto& ads = Services::Advertising();
    std::string name(EnumToName(source));
    const double now = Time::UnscaledSecondsPrecise();
    // A gap of zero or less turns the limit off, and the negative start value lets the first
    // request through. With a gap of 30 and the last show at 100, a call at 120 stops here (20 <
    // 30), while one at 130 goes on.
    const auto gap = zentik::AdvertisingSettings::interstitial_min_interval_seconds;
    if (lastInterstitialAt >= 0.0 && gap > 0 &&
        now - lastInterstitialAt < static_cast<double>(gap)) {
        // The player saw one a moment ago: this placement shows nothing, and
        // the one waiting stays ready for a later one.
        Log::Debug("advertising: no interstitial at " + name + ", one showed " +
                   std::to_string(static_cast<int>(now - lastInterstitialAt)) + " s ago");
        return;
    }
    if (ads.IsInterstitialReady()) {
        // Stamped only when a show is requested, so a call that finds nothing ready does not start
        // the interval. The gap runs from this moment, not from the closing of the advertisement.
        lastInterstitialAt = now;
        ads.ShowInterstitial(name);
        AdvertisingAnalytics::FromAdvertisingScript("inter_show_source_" + name);
        return;
    }
    // This call shows nothing even if the load finishes soon after; the interstitial waits for a
    // later call.
    ads.LoadInterstitial();
    AdvertisingAnalytics::FromAdvertisingScript("inter_request");
    AdvertisingAnalytics::FromAdvertisingScript("inter_not_ready");
}

void Advertising::OnApplicationPause(bool paused) {
    Services::Advertising().SetPaused(paused);
}
