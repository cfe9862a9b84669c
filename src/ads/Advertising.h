#pragma once
// The advertising singleton: created once in the first scene, it survives
// scene loads, initialises the mediation service, keeps one interstitial
// loading in advance, and loads the banner and keeps it hidden until a
// banner screen (AdvertisingBanner) displays it. The newest copy takes over
// `instance`. Service notifications arrive on a worker thread and are handed
// to the game thread through MainThreadQueue.
#include "ads/InterstitialSource.h"
#include "platform/core/EnumNames.h"
#include "platform/core/Ref.h"
#include "platform/core/Script.h"
#include "platform/services/AdMediationService.h"
#include "settings/ServiceSubscriptions.h"

class Advertising : public platform::Script {
  public:
    // The live advertising object; set when one is created.
    static platform::Ref<Advertising> instance;

    // Where the banner is placed; set in the scene.
    platform::services::BannerPosition BannerPosition = platform::services::BannerPosition::Top;
    // A banner has been loaded and can be displayed.
    bool IsBannerReady = false;

    // Unscaled game time the last interstitial showed; -1 before the first.
    static double lastInterstitialAt;

    // Shows an interstitial now if one is ready and reports it; otherwise asks
    // for one and reports "inter_request" and "inter_not_ready". Within the
    // remote "interstitial_min_interval_seconds" of the last one shown it
    // does nothing at all. Returns at once.
    static void ShowInterstitial(InterstitialSource source);
    // Reports "banner_showed" and displays the loaded banner.
    void ShowBanner();
    // Hides the banner (it stays loaded).
    static void HideBanner();
    // Asks the service for a banner of the standard size at BannerPosition.
    void LoadBanner();
    // The service loaded the banner: it is hidden and marked ready.
    void BannerLoadedEvent();
    // An interstitial closed: the next one is requested. Any thread; the work
    // is handed to the game thread.
    void InterstitialAdClosedEvent();

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnStart() override;
    void OnApplicationPause(bool paused) override;

  private:
    zentik::ServiceSubscriptions subscriptions_;
};

DP_ENUM_NAMES(platform::services::BannerPosition, Top, Bottom)
