#pragma once
// The episodes' calendar: three episodes on the day of the first launch, one
// more each day after, all twelve on the tenth day. The first launch's day is
// kept under the preference "FirstLaunchDay" (a day of Calendar, written the
// first time anything asks), and the number of episodes open today under
// "DayCount", which the movie panel reads; a count already stored that is
// higher stays (an episode once open is never locked again).
#include <cstdint>

namespace zentik {

class EpisodeDays {
  public:
    static constexpr int kFirst = 3;
    static constexpr int kAll = 12;

    // Episodes open today (kFirst to kAll); stores "DayCount" (and
    // "FirstLaunchDay" the first time).
    static int UpdateDayCount();
    // The day (Calendar's count) episode `episode` (1 to 12) opens.
    static std::int64_t UnlockDay(int episode);
};

}  // namespace zentik
