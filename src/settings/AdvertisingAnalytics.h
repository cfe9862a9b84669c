#pragma once
// The advertising events. The placements report through
// FromAdvertisingScript; while enabled, the script also listens to the ad
// service's load failures and shown interstitials. Every event is dropped at
// once unless AdvertisingSettings::analytic_analyze_ads is on when it is
// reported.
#include <string>

#include "platform/core/Script.h"
#include "settings/ServiceSubscriptions.h"

namespace zentik {

class AdvertisingAnalytics : public platform::Script {
  public:
    // Queues the event named `msg` (no parameter) when advertising analytics are on.
    static void FromAdvertisingScript(const std::string& msg);

    void OnEnable() override;
    void OnDisable() override;

  private:
    ServiceSubscriptions subscriptions_;
};

}  // namespace zentik
