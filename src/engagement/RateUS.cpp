/*
 * Counts visits in the preferences and decides on each enable whether to open the rating panel.
 * SetValues must run before CanShow, which tests the fields it fills rather than the store. The
 * static rate handler needs a live RateUS, found through `instance`; the answer it stores is read
 * by the next SetValues and then keeps the panel closed.
 */
#include "engagement/RateUS.h"

#include "engagement/detail/Links.h"
#include "engagement/detail/VisitCount.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineStatics.h"
#include "platform/core/PreferenceStore.h"
#include "platform/core/Registry.h"
#include "platform/services/Services.h"
#include "settings/RateSettings.h"

using namespace platform;

platform::Ref<RateUS> RateUS::instance;

REGISTER_SCRIPT(RateUS, field("rateUsPanel", &RateUS::rateUsPanel), field("rate", &RateUS::rate),
                field("visitCounter", &RateUS::visitCounter),
                method("ShowWindow", &RateUS::ShowWindow));
REGISTER_ENGINE_STATICS(RateUS::instance);

void RateUS::OnCreate() {
    instance = this;
}

void RateUS::OnEnable() {
    SetValues();
    if (CanShow()) {
        ShowWindow();
    }
}

void RateUS::SetValues() {
    PreferenceStore& prefs = PreferenceStore::Current();
    rate = prefs.GetInt("Rate", 0);
    visitCounter = engagement::detail::OneMoreVisit(prefs.GetInt("VisitCounter", 0));
    prefs.SetInt("VisitCounter", visitCounter);
    prefs.Save();
}

bool RateUS::CanShow() const {
    const std::int32_t every = zentik::RateSettings::rate_show_every_menu;
    // Zero is ruled out here because the remainder below would divide by it.
    if (every == 0 || !services::Services::Device().HasGyroscope() || rate != 0 ||
        visitCounter < 3) {
        return false;
    }
    // With a setting of 5, visits 5, 10 and 15 pass; with 2 the first is visit 4, since visit 2 is
    // under the minimum of 3.
    return visitCounter % every == 0;
}

void RateUS::ShowWindow() {
    if (rateUsPanel) {
        rateUsPanel->Show();
    }
}

void RateUS::OnRatePressed() {
    if (!instance) {
        return;
    }
    PreferenceStore::Current().SetInt("Rate", 1);
    engagement::detail::OpenCheckedLink(
        "RateUS", "the store link",
        "market://details?id=" + services::Services::Device().PackageIdentifier(),
        platform::io::LinkUse::StorePage);
}
