/*
 * Shows the shared banner for as long as a screen is enabled, polling Advertising's ready flag
 * instead of subscribing to the service.
 */
#include "ads/AdvertisingBanner.h"

#include "ads/Advertising.h"
#include "platform/core/Registry.h"

using namespace platform;

REGISTER_SCRIPT(AdvertisingBanner, method("WaitForBanner", &AdvertisingBanner::WaitForBanner));

void AdvertisingBanner::OnEnable() {
    Advertising* advertising = Advertising::instance.Get();
    if (!advertising) {
        return;  // no advertising object in this run: banner screens do nothing
    }
    if (advertising->IsBannerReady) {
        advertising->ShowBanner();
        return;
    }
    ScheduleCall("WaitForBanner", 1.0f, 1.0f);
}

void AdvertisingBanner::WaitForBanner() {
    Advertising* advertising = Advertising::instance.Get();
    // The instance is looked up again on each check, since it may have gone or been replaced since
    // OnEnable.
    if (advertising && advertising->IsBannerReady) {
        advertising->ShowBanner();
        CancelCall("WaitForBanner");
    }
}

void AdvertisingBanner::OnDisable() {
    // Stops a pending check from displaying the banner after its screen is disabled.
    CancelCall("WaitForBanner");
    if (Advertising::instance) {
        Advertising::HideBanner();
    }
}
