/*
 * Counts menu visits and decides on each one whether to invite the player to rate the game.
 * Enabling the object runs the whole path: preferences are read into fields, the fields and remote
 * settings are tested, and the panel is shown if every test passes. The panel's rate button comes
 * back through a static handler, which stores the answer that ends later prompts.
 */
#include "engagement/RateUS.h"

#include "settings/Calendar.h"
#include "settings/PlayRecord.h"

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

namespace {

// The day (zentik::Calendar) the prompt last showed.
constexpr const char* kPromptDayKey = "RatePromptDay";

}  // namespace

REGISTER_SCRIPT(RateUS, field("rateUsPanel", &RateUS::rateUsPanel), field("rate", &RateUS::rate),
                field("visitCounter", &RateUS::visitCounter),
                method("ShowWindow", &RateUS::ShowWindow));
REGISTER_ENGINE_STATICS(RateUS::instance);

void RateUS::OnCreate() {
    instance = this;
}

void RateUS::OnEnable() {
    // CanShow tests the fields this fills, so it must run first.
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
    if (every == 0 || !services::Services::Device().HasGyroscope() || rate != 0 ||
        visitCounter < 3) {
        return false;
    }
    // With every = 4, visits 4, 8 and 12 pass; zero was ruled out above, since a modulo by it is
    // undefined.
    if (visitCounter % every != 0) {
        return false;
    }
    // Not before the player has seen a ride or an episode to its end, and
    // not again within kPromptGapDays of the last time it showed.
    if (zentik::PlayRecord::FinishedCount() < 1) {
        return false;
    }
    PreferenceStore& prefs = PreferenceStore::Current();
    // Shown on day 100, the prompt stays away on day 102 (2 < 3) and may return on 103.
    return !prefs.HasKey(kPromptDayKey) ||
           zentik::Calendar::Today() - prefs.GetInt(kPromptDayKey, 0) >= kPromptGapDays;
}

void RateUS::ShowWindow() {
    if (rateUsPanel) {
        rateUsPanel->Show();
        // Written only when there is a panel, so a missing one does not start the gap.
        PreferenceStore::Current().SetInt(kPromptDayKey,
                                          static_cast<int>(zentik::Calendar::Today()));
    }
}

void RateUS::OnRatePressed() {
    if (!instance) {
        return;
    }
    // Stored before the link is opened, so the answer counts whatever becomes of the store page.
    PreferenceStore::Current().SetInt("Rate", 1);
    engagement::detail::OpenCheckedLink(
        "RateUS", "the store link",
        "market://details?id=" + services::Services::Device().PackageIdentifier(),
        platform::io::LinkUse::StorePage);
}
