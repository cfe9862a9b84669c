/*
 * Turns ad service callbacks and direct reports into queued analytics events. A callback arrives
 * on the service's worker thread and hops to the game thread through MainThreadQueue; there the
 * analytics switch is tested before the event joins the Analytics queue, which sends it later. The
 * subscriptions last from OnEnable to OnDisable.
 */
#include "settings/AdvertisingAnalytics.h"

#include "platform/core/Registry.h"
#include "platform/services/Services.h"
#include "settings/AdvertisingSettings.h"
#include "settings/Analytics.h"
#include "settings/MainThreadQueue.h"

using namespace platform;
using platform::services::AdError;
using platform::services::Services;

namespace zentik {

REGISTER_COMPONENT_AS(zentik::AdvertisingAnalytics, "AdvertisingAnalytics");

namespace {

// Game thread: the gate is read when the event is reported.
void ReportWithCode(const char* event, int code) {
    if (!AdvertisingSettings::analytic_analyze_ads) {
        return;
    }
    // Only the pointer is copied into the action, which runs later, so event must outlive this
    // call; the callers pass string literals.
    Analytics::Enqueue(
        [event, code] { Services::Analytics().LogEvent(event, "error_code", code); });
}

}  // namespace

void AdvertisingAnalytics::FromAdvertisingScript(const std::string& msg) {
    if (!AdvertisingSettings::analytic_analyze_ads) {
        return;
    }
    Analytics::Enqueue([msg] { Services::Analytics().LogEvent(msg); });
}

void AdvertisingAnalytics::OnEnable() {
    auto& ads = Services::Advertising();
    // The service raises these on its worker thread; the reports are made on
    // the game thread.
    subscriptions_.Add(ads.InterstitialLoadFailed, [](const AdError& error) {
        // The code is copied out because the error reference may no longer be valid when the
        // queued lambda runs.
        int code = error.code;
        MainThreadQueue::Enqueue([code] { ReportWithCode("inter_load_failed", code); });
    });
    subscriptions_.Add(ads.InterstitialShown, [] {
        MainThreadQueue::Enqueue([] { FromAdvertisingScript("inter_show"); });
    });
    subscriptions_.Add(ads.BannerLoadFailed, [](const AdError& error) {
        int code = error.code;
        MainThreadQueue::Enqueue([code] { ReportWithCode("banner_load_failed", code); });
    });
}

void AdvertisingAnalytics::OnDisable() {
    subscriptions_.RemoveAll();
}

}  // namespace zentik
