/*
 * Simulates the advertising service on a clock that moves only in Tick. The load and show
 * operations change the state under `mutex_` and queue their outcome as a Due entry, whose `apply`
 * part updates state and trace and whose `notify` part raises the events. Tick takes the entries
 * that have come due and runs them with the mutex released. Methods ending in "Locked" expect the
 * caller to hold the mutex, while the clock, the pause flag and the next due time are atomics, so
 * an idle frame takes no lock.
 */
#include "platform/services/LocalAdMediationService.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Trace.h"

namespace platform::services {
namespace {

// Due times are sums of frame steps; this keeps a delay of 2 s at 60 frames
// per second completing on frame 120, not 121.
constexpr double kTimeSlack = 1e-9;

// The operations may be called from any thread, and Trace::Emit hands what a
// worker emits over to the game thread, so no Enabled() test first.
void Emit(std::string_view event, nlohmann::json fields = nlohmann::json::object()) {
    Trace::Emit(event, std::move(fields));
}

bool IsWellFormedKey(std::string_view key) {
    // isxdigit is undefined for negative values, hence the unsigned char parameter.
    return key.size() == 8 && std::all_of(key.begin(), key.end(),
                                          [](unsigned char c) { return std::isxdigit(c) != 0; });
}

double NonNegative(const Settings& settings, const char* key) {
    double value = settings.GetDouble(key);
    if (value < 0) {
        throw SettingsError(std::string("setting \"") + key + "\" must not be negative");
    }
    return value;
}

}  // namespace

LocalAdMediationOptions LocalAdMediationOptions::FromSettings(const Settings& settings) {
    LocalAdMediationOptions options;
    options.interstitialLoadSeconds = NonNegative(settings, "ads.interstitial_load_seconds");
    options.bannerLoadSeconds = NonNegative(settings, "ads.banner_load_seconds");
    options.interstitialShowSeconds = NonNegative(settings, "ads.interstitial_show_seconds");
    options.fillRate = settings.GetDouble("ads.fill_rate");
    if (options.fillRate < 0 || options.fillRate > 1) {
        throw SettingsError("setting \"ads.fill_rate\" must be between 0 and 1");
    }
    std::int64_t seed = settings.GetInt("ads.seed");
    // The range is checked before the cast, which would otherwise wrap: 4294967296 would become
    // seed 0.
    if (seed < 0 || seed > 0xFFFFFFFFLL) {
        throw SettingsError("setting \"ads.seed\" must be between 0 and 4294967295");
    }
    options.seed = static_cast<std::uint32_t>(seed);
    return options;
}

LocalAdMediationService::LocalAdMediationService(LocalAdMediationOptions options)
    : options_(options), fill_(options.seed) {}

LocalAdMediationService::~LocalAdMediationService() = default;

// May be called again: the later key check and list of units replace the earlier ones, while
// banner and interstitial states and queued outcomes stay as they are.
void LocalAdMediationService::Init(std::string_view applicationKey,
                                   const std::vector<AdUnit>& units) {
    std::string names;
    {
        std::lock_guard lock(mutex_);
        if (initialized_) {
            Log::Debug("advertising: initialised again");
        }
        initialized_ = true;
        // Only whether the key looks right is kept: the key itself is never
        // stored, logged or traced.
        keyWellFormed_ = IsWellFormedKey(applicationKey);
        units_ = units;
        for (AdUnit unit : units_) {
            names += (names.empty() ? "" : ", ") + std::string(AdUnitName(unit));
        }
    }
    Log::Debug("advertising: initialised with the ad units " + (names.empty() ? "(none)" : names));
}

// Decides whether a request may go ahead. A refusal is queued with no delay, so the caller hears
// of it from a Tick and not from inside its own load call. The queued entry keeps a reference to
// `failed`, which therefore has to live as long as the service; the callers pass its own event
// members.
bool LocalAdMediationService::CanLoadLocked(AdUnit unit, ServiceEvent<const AdError&>& failed,
                                            std::function<void(const AdError&)> onFailure) {
    AdError error;
    if (!initialized_) {
        error = {AdError::kNotInitialized, "the service is not initialised"};
    } else if (std::find(units_.begin(), units_.end(), unit) == units_.end()) {
        error = {AdError::kUnitNotInitialized,
                 std::string("the ad unit ") + AdUnitName(unit) + " was not initialised"};
    } else {
        return true;
    }
    ScheduleLocked(
        0, {[onFailure, error] { onFailure(error); }, [&failed, error] { failed.Raise(error); }});
    return false;
}

void LocalAdMediationService::LoadInterstitial() {
    std::lock_guard lock(mutex_);
    // Shared by the refusal and the no-fill outcome. It runs later, from Tick, when the mutex is
    // free, so it takes the lock itself; calling it directly here would lock the mutex twice.
    auto failed = [this](const AdError& error) {
        {
            std::lock_guard inner(mutex_);
            interstitial_ = LoadState::Idle;
        }
        Emit("ad.interstitial.load", {{"state", "failed"}, {"code", error.code}});
    };
    if (!CanLoadLocked(AdUnit::Interstitial, InterstitialLoadFailed, failed)) {
        return;
    }
    // Checked before FillLocked, so a repeated request uses up no draw and does not shift the fill
    // results of later requests.
    if (interstitial_ != LoadState::Idle) {
        DebugLocked(interstitial_ == LoadState::Loading ? "interstitial already loading"
                                                        : "interstitial already ready");
        return;
    }
    interstitial_ = LoadState::Loading;
    bool filled = FillLocked();
    DebugLocked(std::string("interstitial requested; it will ") + (filled ? "fill" : "not fill"));
    Emit("ad.interstitial.load", {{"state", "requested"}});
    // Either outcome arrives after the same load time. Success has no notification: the game finds
    // out through IsInterstitialReady.
    if (filled) {
        ScheduleLocked(options_.interstitialLoadSeconds,
                       {[this] {
                            {
                                std::lock_guard inner(mutex_);
                                interstitial_ = LoadState::Ready;
                            }
                            Emit("ad.interstitial.load", {{"state", "ready"}});
                        },
                        nullptr});
    } else {
        AdError error{AdError::kNoFill, "no interstitial available"};
        ScheduleLocked(options_.interstitialLoadSeconds,
                       {[failed, error] { failed(error); },
                        [this, error] { InterstitialLoadFailed.Raise(error); }});
    }
}

bool LocalAdMediationService::IsInterstitialReady() const {
    std::lock_guard lock(mutex_);
    return interstitial_ == LoadState::Ready;
}

void LocalAdMediationService::ShowInterstitial(std::string_view placement) {
    std::lock_guard lock(mutex_);
    if (interstitial_ != LoadState::Ready || showing_) {
        Log::Debug(showing_ ? "advertising: an interstitial is already showing"
                            : "advertising: no interstitial is ready to show");
        return;
    }
    // The interstitial is used up at once, so the next one can be loaded while this one is on
    // screen; `showing_` is what holds back a second show until the close entry has run.
    interstitial_ = LoadState::Idle;
    showing_ = true;
    Emit("ad.interstitial.show", {{"source", std::string(placement)}});
    // Opened and Shown share one entry, which fixes their order. If the show time is 0, the close
    // entry has the same due time, but its higher sequence number keeps InterstitialClosed after
    // them.
    ScheduleLocked(0, {nullptr, [this] {
                           InterstitialOpened.Raise();
                           InterstitialShown.Raise();
                       }});
    ScheduleLocked(options_.interstitialShowSeconds, {[this] {
                                                          {
                                                              std::lock_guard inner(mutex_);
                                                              showing_ = false;
                                                          }
                                                          Emit("ad.interstitial.close");
                                                      },
                                                      [this] { InterstitialClosed.Raise(); }});
}

void LocalAdMediationService::LoadBanner(BannerPosition position) {
    std::lock_guard lock(mutex_);
    // Points to a string literal, so the queued lambdas may keep the bare pointer.
    const char* where = BannerPositionName(position);
    auto failed = [this, where](const AdError& error) {
        {
            std::lock_guard inner(mutex_);
            banner_ = LoadState::Idle;
        }
        Emit("ad.banner.load", {{"state", "failed"}, {"position", where}, {"code", error.code}});
    };
    if (!CanLoadLocked(AdUnit::Banner, BannerLoadFailed, failed)) {
        return;
    }
    // Only a load under way turns the request down. Unlike an interstitial, a banner that is
    // already loaded is given up for the new one, which starts hidden.
    if (banner_ == LoadState::Loading) {
        DebugLocked("banner already loading");
        return;
    }
    // A new request replaces the banner held so far.
    banner_ = LoadState::Loading;
    bannerVisible_ = false;
    bannerPosition_ = position;
    bool filled = FillLocked();
    DebugLocked(std::string("banner requested; it will ") + (filled ? "fill" : "not fill"));
    Emit("ad.banner.load", {{"state", "requested"}, {"position", where}});
    if (filled) {
        ScheduleLocked(options_.bannerLoadSeconds,
                       {[this, where] {
                            {
                                std::lock_guard inner(mutex_);
                                banner_ = LoadState::Ready;
                            }
                            Emit("ad.banner.load", {{"state", "loaded"}, {"position", where}});
                        },
                        [this] { BannerLoaded.Raise(); }});
    } else {
        AdError error{AdError::kNoFill, "no banner available"};
        ScheduleLocked(
            options_.bannerLoadSeconds,
            {[failed, error] { failed(error); }, [this, error] { BannerLoadFailed.Raise(error); }});
    }
}

void LocalAdMediationService::DisplayBanner() {
    bool loaded;
    {
        std::lock_guard lock(mutex_);
        loaded = banner_ == LoadState::Ready;
        // Asking for display before the banner is ready is not remembered: the game has to ask
        // again once BannerLoaded has been raised.
        bannerVisible_ = loaded;
        if (!loaded) {
            DebugLocked("no banner loaded to display");
        }
    }
    Emit("ad.banner.display", {{"loaded", loaded}});
}

void LocalAdMediationService::HideBanner() {
    bool loaded;
    {
        std::lock_guard lock(mutex_);
        loaded = banner_ == LoadState::Ready;
        // The load state is left alone, so DisplayBanner can show the same banner again without a
        // new load.
        bannerVisible_ = false;
    }
    Emit("ad.banner.hide", {{"loaded", loaded}});
}

bool LocalAdMediationService::IsBannerVisible() const {
    std::lock_guard lock(mutex_);
    return bannerVisible_;
}

void LocalAdMediationService::SetPaused(bool paused) {
    std::lock_guard lock(mutex_);
    // Tick reads this flag without the mutex, hence the atomic; the lock taken here serves
    // DebugLocked.
    paused_.store(paused, std::memory_order_relaxed);
    DebugLocked(paused ? "paused" : "resumed");
}

void LocalAdMediationService::SetAdaptersDebug(bool enabled) {
    std::lock_guard lock(mutex_);
    adaptersDebug_ = enabled;
    Log::Debug(std::string("advertising: adapter debug output ") + (enabled ? "on" : "off"));
}

// Only reports: a missing Init or an odd key gives a warning and changes nothing in how the
// service behaves.
void LocalAdMediationService::ValidateIntegration() {
    std::lock_guard lock(mutex_);
    const char* prefix = "advertising integration: ";
    if (!initialized_) {
        Log::Warning(std::string(prefix) + "the service is not initialised");
        return;
    }
    if (keyWellFormed_) {
        Log::Debug(std::string(prefix) + "application key: 8 hexadecimal digits");
    } else {
        Log::Warning(std::string(prefix) + "application key: not 8 hexadecimal digits");
    }
    std::string names;
    for (AdUnit unit : units_) {
        names += (names.empty() ? "" : ", ") + std::string(AdUnitName(unit));
    }
    Log::Debug(std::string(prefix) + "ad units: " + (names.empty() ? "(none)" : names));
    char line[200];
    // snprintf cuts the text at the buffer's size, so large settings shorten the line and do not
    // overrun it.
    std::snprintf(line, sizeof line,
                  "adapter: local simulation, fill rate %.2f, interstitial load %.2f s, banner "
                  "load %.2f s, interstitial shown %.2f s",
                  options_.fillRate, options_.interstitialLoadSeconds, options_.bannerLoadSeconds,
                  options_.interstitialShowSeconds);
    Log::Debug(std::string(prefix) + line);
}

void LocalAdMediationService::Tick(double seconds) {
    // While paused the clock stands still, so pending loads and closings keep their remaining
    // time. A NaN added once would stay in the clock for good, and a negative step would move it
    // back.
    if (paused_.load(std::memory_order_relaxed) || !std::isfinite(seconds) || seconds < 0) {
        return;
    }
    // Only the game thread moves the clock; every frame with nothing due ends here.
    const double now = now_.load(std::memory_order_relaxed) + seconds;
    now_.store(now, std::memory_order_relaxed);
    // With a 2 s load queued at clock 5, frames return here until the clock reaches 7. A step of 0
    // still gets past this test when something is already due.
    if (now + kTimeSlack < nextDue_.load(std::memory_order_acquire)) {
        return;
    }
    std::vector<Due> due;
    {
        std::lock_guard lock(mutex_);
        // The keys sort by due time and then by sequence number, so entries come out in time
        // order, and those with equal times in the order they were queued.
        while (!schedule_.empty() && schedule_.begin()->first.first <= now + kTimeSlack) {
            due.push_back(std::move(schedule_.begin()->second));
            schedule_.erase(schedule_.begin());
        }
        NoteNextDueLocked();
    }
    // Runs without the mutex, because the callbacks lock it themselves and listeners may call back
    // into the service. What they queue now waits for a later Tick, even with no delay, since
    // `due` has already been collected.
    for (Due& item : due) {
        if (item.apply) {
            item.apply();
        }
    }
    // All state changes of the batch come before its first notification, so a listener told of a
    // failed load finds the state back at Idle and can request again at once.
    for (Due& item : due) {
        if (item.notify) {
            item.notify();
        }
    }
}

double LocalAdMediationService::Now() const {
    return now_.load(std::memory_order_relaxed);
}

void LocalAdMediationService::ScheduleLocked(double delay, Due due) {
    // The sequence number makes each key unique, so two outcomes due at the same moment are both
    // kept.
    schedule_.emplace(std::make_pair(now_.load(std::memory_order_relaxed) + delay, sequence_++),
                      std::move(due));
    NoteNextDueLocked();
}

// Has to follow every change to `schedule_`, or Tick would go by an old time and run entries late.
// Infinity for an empty schedule lets Tick return early. The release store pairs with the acquire
// load there.
void LocalAdMediationService::NoteNextDueLocked() {
    nextDue_.store(schedule_.empty() ? std::numeric_limits<double>::infinity()
                                     : schedule_.begin()->first.first,
                   std::memory_order_release);
}

bool LocalAdMediationService::FillLocked() {
    // The generator's raw output is fixed by the standard, unlike its
    // distributions, so the same seed fills the same requests everywhere.
    constexpr std::uint32_t kSteps = 1'000'000;
    // A rate of 0.25 gives a threshold of 250000 out of 1000000, so draws with a remainder of 0 to
    // 249999 fill. Rate 0 fills nothing and rate 1 fills every request. Each call uses up one
    // draw.
    return fill_() % kSteps < static_cast<std::uint32_t>(std::lround(options_.fillRate * kSteps));
}

// Needs the mutex because `adaptersDebug_` is a plain bool that SetAdaptersDebug may change from
// another thread.
void LocalAdMediationService::DebugLocked(const std::string& text) const {
    if (adaptersDebug_) {
        Log::Debug("advertising adapter: " + text);
    }
}

}  // namespace platform::services
