/*
 * Tells the time in whole UTC seconds and converts it to day numbers and date texts. The first
 * call of Now reads the clock setting and keeps the outcome in setClock, which later calls use
 * without reading the setting again. Today passes Now through DayOf, and DateText turns such a day
 * number into a date.
 */
#include "settings/Calendar.h"

#include <chrono>
#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/core/EngineStatics.h"
#include "platform/core/Log.h"
#include "platform/io/DateTime.h"
#include "platform/services/Services.h"

namespace zentik {
namespace {

// The set clock's instant (seconds since 1970), read once per engine.
struct SetClock {
    bool read = false;
    bool given = false;
    std::int64_t seconds = 0;
};
SetClock setClock;
REGISTER_ENGINE_STATICS(setClock);

constexpr const char* kSetting = "clock.now";

void ReadSetting() {
    // Marked before the checks, so a missing or unreadable setting is also looked up, and its
    // error logged, only once.
    setClock.read = true;
    const auto& settings = platform::services::Services::CurrentSettings();
    if (!settings.Has(kSetting)) {
        return;
    }
    const std::string text = settings.GetString(kSetting);
    if (text.empty()) {
        return;
    }
    std::string error;
    auto instant = platform::io::DateTime::ParseIso8601(text, &error);
    if (!instant) {
        platform::Log::Error(std::string("setting ") + kSetting + ": \"" + text +
                             "\" is not a date and time such as 2027-01-10T12:00:00Z (" + error +
                             "); the device's clock is used");
        return;
    }
    setClock.given = true;
    // Ticks become seconds since 1970, and the division drops any part of a second:
    // 1970-01-01T00:01:30Z gives 90.
    setClock.seconds = (instant->UtcTicks() - platform::io::DateTime::UnixEpochTicks) /
                       platform::io::DateTime::TicksPerSecond;
}

}  // namespace

std::int64_t Calendar::Now() {
    if (!setClock.read) {
        ReadSetting();
    }
    if (setClock.given) {
        const platform::Engine* engine = platform::Engine::TryCurrent();
        // Without a current engine the run time counts as 0, and the calendar stands at the set
        // instant.
        const double ran = engine ? engine->GetTime().unscaledTime : 0.0;
        return setClock.seconds + static_cast<std::int64_t>(ran);
    }
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Second 86399 is day 0 and 86400 is day 1; -1 gives -((1 + 86399) / 86400) = -1, where plain
// division would give 0.
std::int64_t Calendar::DayOf(std::int64_t seconds) {
    // Floor division: an instant before 1970 belongs to the day before.
    return seconds >= 0 ? seconds / kSecondsPerDay
                        : -((-seconds + kSecondsPerDay - 1) / kSecondsPerDay);
}

std::int64_t Calendar::Today() {
    return DayOf(Now());
}

std::string Calendar::DateText(std::int64_t day) {
    // Civil date from a day count (the proleptic Gregorian calendar).
    const std::chrono::sys_days days{std::chrono::days{day}};
    const std::chrono::year_month_day ymd{days};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
    return text;
}

}  // namespace zentik
