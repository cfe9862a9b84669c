#include "settings/EpisodeDays.h"

#include <algorithm>

#include "platform/core/PreferenceStore.h"
#include "settings/Calendar.h"

namespace zentik {
namespace {

constexpr const char* kFirstLaunchDay = "FirstLaunchDay";

std::int64_t FirstLaunchDay() {
    platform::PreferenceStore& prefs = platform::PreferenceStore::Current();
    if (!prefs.HasKey(kFirstLaunchDay)) {
        prefs.SetInt(kFirstLaunchDay, static_cast<int>(Calendar::Today()));
    }
    return prefs.GetInt(kFirstLaunchDay, 0);
}

}  // namespace

int EpisodeDays::UpdateDayCount() {
    const std::int64_t since = std::max<std::int64_t>(0, Calendar::Today() - FirstLaunchDay());
    const int byCalendar = static_cast<int>(std::min<std::int64_t>(kAll, kFirst + since));
    platform::PreferenceStore& prefs = platform::PreferenceStore::Current();
    // An episode once open stays open: a clock set back (or a count stored
    // by other means) never locks one again.
    const int count = std::max(byCalendar, prefs.GetInt("DayCount", kFirst));
    if (!prefs.HasKey("DayCount") || prefs.GetInt("DayCount", kFirst) != count) {
        prefs.SetInt("DayCount", count);
    }
    return count;
}

std::int64_t EpisodeDays::UnlockDay(int episode) {
    return FirstLaunchDay() + std::max(0, episode - kFirst);
}

}  // namespace zentik
