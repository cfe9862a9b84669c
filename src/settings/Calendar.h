#pragma once
// The game's calendar: what day it is for everything that counts days (the
// episodes that unlock one a day, how often a prompt may show). The clock is
// the device's, unless the setting "clock.now" gives an instant
// ("2027-01-10T12:00:00Z", any form DateTime::ParseIso8601 reads), for tests
// and tours: the calendar then starts at that instant when the engine starts
// and runs on with the engine's unscaled time. A setting it cannot read is
// one error in the log, and the device's clock is used.
//
// Days are counted in UTC, from 1970-01-01 (day 0).
#include <cstdint>
#include <string>

namespace zentik {

class Calendar {
  public:
    static constexpr std::int64_t kSecondsPerDay = 86'400;

    // Seconds since 1970-01-01 00:00:00 UTC, now.
    static std::int64_t Now();
    // The day of `seconds` (since 1970-01-01 UTC), and today.
    static std::int64_t DayOf(std::int64_t seconds);
    static std::int64_t Today();
    // "2027-01-10" for a day number.
    static std::string DateText(std::int64_t day);
};

}  // namespace zentik
