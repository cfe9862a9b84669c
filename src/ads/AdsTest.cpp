/*
 * Handles a click, reached by name, by enabling adapter debug output before the integration check
 * starts.
 */
#include "ads/AdsTest.h"

#include "platform/core/Registry.h"
#include "platform/services/Services.h"

using platform::services::Services;

REGISTER_SCRIPT(AdsTest, method("OnClick", &AdsTest::OnClick));

void AdsTest::OnClick() {
    auto& ads = Services::Advertising();
    ads.SetAdaptersDebug(true);
    ads.ValidateIntegration();
}
