/*
 * Converts instants between ticks, the system clock, ISO 8601 text and a 64-bit stored form. The
 * instant is kept in UTC, and the offset is added only when a wall-clock reading is needed. Text
 * and stored readings without a zone go through the machine's zone rules, so their result depends
 * on where the code runs. Calendar work is done in whole days counted from 1970 and shifted to the
 * year 1 count that ticks use.
 */
#include "platform/io/DateTime.h"

#include <time.h>

#include <cstdio>

namespace platform::io {
namespace {

constexpr std::int64_t TicksPerMinute = 60 * DateTime::TicksPerSecond;
// Days from 0001-01-01 to 1970-01-01.
constexpr std::int64_t UnixEpochDays = DateTime::UnixEpochTicks / DateTime::TicksPerDay;
// The top two bits of a stored value give its kind and the lower 62 its ticks. MaxTicks is below
// 2^62, so a valid date never spills into the kind bits.
constexpr std::uint64_t LocalKindBit = std::uint64_t{1} << 63;
constexpr std::uint64_t UtcKindBit = std::uint64_t{1} << 62;
constexpr std::uint64_t TicksMask = UtcKindBit - 1;
// A local date whose UTC instant lies just before the minimum is stored wrapped below this.
constexpr std::int64_t TicksCeiling = std::int64_t{1} << 62;
constexpr int MaxOffsetMinutes = 14 * 60;

// Rounds toward minus infinity where plain division rounds toward zero: FloorDiv(-1, 400) is -1,
// not 0. Dates before an epoch rely on this to land in the earlier day or era.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back (after H. Hinnant's
// public-domain civil calendar algorithms).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so January and February belong to the year before and the leap
    // day comes last. For 1970-01-01 this gives y = 1969, era 4, yoe 369, doy 306 and doe 135080;
    // 4 * 146097 + 135080 - 719468 is 0.
    y -= m <= 2;
    const std::int64_t era = FloorDiv(y, 400);
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
    std::int64_t year;
    unsigned month;
    unsigned day;
};

// The inverse of DaysFromCivil. Day 0 becomes 719468, which gives era 4, doe 135080, yoe 369, doy
// 306 and mp 10, so the month is 1, the day 1 and the year 369 + 1600 + 1 = 1970.
Civil CivilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = FloorDiv(z, 146097);
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2), m, d};
}

bool IsLeapYear(std::int64_t y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// The month must be 1 to 12, as it indexes the table directly.
unsigned DaysInMonth(std::int64_t y, unsigned m) {
    static constexpr unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeapYear(y) ? 29 : days[m - 1];
}

// This machine's UTC offset, in whole minutes, at the instant `utcTicks`.
int LocalOffsetMinutesAt(std::int64_t utcTicks) {
    // Floored, so an instant before 1970 with a fraction falls in the second that contains it.
    const std::int64_t seconds =
        FloorDiv(utcTicks - DateTime::UnixEpochTicks, DateTime::TicksPerSecond);
    const time_t t = static_cast<time_t>(seconds);
    struct tm local {};
    // A time the system cannot convert is treated as UTC.
    if (localtime_r(&t, &local) == nullptr) {
        return 0;
    }
    return static_cast<int>(local.tm_gmtoff / 60);
}

// The UTC instant of a wall-clock reading in this machine's zone.
std::int64_t LocalWallClockToUtc(std::int64_t localTicks, int* offsetMinutes) {
    // The offset at the reading taken as UTC is off by at most one zone change; one
    // more look from the corrected instant settles it.
    int offset = LocalOffsetMinutesAt(localTicks);
    // Say the zone goes from +60 to +120 at 01:00 UTC and the reading is 01:30. Taken as UTC it
    // gives +120; the corrected instant, 23:30 the day before, gives +60, and the result is 00:30
    // UTC.
    offset = LocalOffsetMinutesAt(localTicks - offset * TicksPerMinute);
    *offsetMinutes = offset;
    return localTicks - offset * TicksPerMinute;
}

bool InRange(std::int64_t localTicks) {
    return localTicks >= 0 && localTicks <= DateTime::MaxTicks;
}

// Reads exactly `count` decimal digits at `pos`.
bool Digits(std::string_view text, size_t& pos, size_t count, unsigned& value) {
    // On failure pos stays where it was, though value may already have changed.
    if (pos + count > text.size()) {
        return false;
    }
    value = 0;
    for (size_t i = 0; i < count; ++i) {
        const char c = text[pos + i];
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    pos += count;
    return true;
}

// Consumes the character only on a match, so callers can use it to probe for optional parts.
bool Expect(std::string_view text, size_t& pos, char c) {
    if (pos < text.size() && text[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

}  // namespace

DateTime DateTime::Now() {
    return FromSystemTime(std::chrono::system_clock::now());
}

DateTime DateTime::UtcNow() {
    return FromSystemTime(std::chrono::system_clock::now()).ToUniversalTime();
}

DateTime DateTime::FromSystemTime(std::chrono::system_clock::time_point time) {
    // Anything finer than 100 nanoseconds is cut off by the cast.
    const std::int64_t ticks =
        std::chrono::duration_cast<Ticks>(time.time_since_epoch()).count() + UnixEpochTicks;
    return DateTime(ticks, LocalOffsetMinutesAt(ticks));
}

DateTime DateTime::ToLocalTime() const {
    return DateTime(utcTicks_, LocalOffsetMinutesAt(utcTicks_));
}

std::chrono::system_clock::time_point DateTime::ToSystemTime() const {
    // The system clock's range ends in the year 2262; a stored or remote date may lie beyond
    // it, and then saturates instead of overflowing.
    using Clock = std::chrono::system_clock;
    const std::int64_t limit = std::chrono::duration_cast<Ticks>(Clock::duration::max()).count();
    const std::int64_t sinceEpoch = utcTicks_ - UnixEpochTicks;
    // Compared in ticks, before the cast to the clock's own unit that could overflow.
    if (sinceEpoch >= limit) {
        return Clock::time_point::max();
    }
    if (sinceEpoch <= -limit) {
        return Clock::time_point::min();
    }
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(Ticks(sinceEpoch)));
}

std::string DateTime::ToIso8601() const {
    const std::int64_t local = LocalTicks();
    // Floored, so the time of day stays between 0 and one day even if the local reading falls
    // before year 1.
    const std::int64_t days = FloorDiv(local, TicksPerDay);
    const std::int64_t ofDay = local - days * TicksPerDay;
    const Civil date = CivilFromDays(days - UnixEpochDays);
    const std::int64_t seconds = ofDay / TicksPerSecond;
    // The sign is printed separately, so -90 minutes comes out as "-01:30".
    const int offset = offsetMinutes_ < 0 ? -offsetMinutes_ : offsetMinutes_;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04lld-%02u-%02uT%02lld:%02lld:%02lld.%07lld%c%02d:%02d",
                  static_cast<long long>(date.year), date.month, date.day,
                  static_cast<long long>(seconds / 3600), static_cast<long long>(seconds / 60 % 60),
                  static_cast<long long>(seconds % 60),
                  static_cast<long long>(ofDay % TicksPerSecond), offsetMinutes_ < 0 ? '-' : '+',
                  offset / 60, offset % 60);
    return buffer;
}

std::optional<DateTime> DateTime::ParseIso8601(std::string_view text, std::string* error) {
    auto fail = [&]() -> std::optional<DateTime> {
        if (error) {
            *error = "not a date-time of the form 2026-12-23T06:08:05.1234567+01:00";
        }
        return std::nullopt;
    };
    size_t pos = 0;
    unsigned year, month, day, hour, minute, second;
    if (!Digits(text, pos, 4, year) || !Expect(text, pos, '-') || !Digits(text, pos, 2, month) ||
        !Expect(text, pos, '-') || !Digits(text, pos, 2, day) || !Expect(text, pos, 'T') ||
        !Digits(text, pos, 2, hour) || !Expect(text, pos, ':') || !Digits(text, pos, 2, minute) ||
        !Expect(text, pos, ':') || !Digits(text, pos, 2, second)) {
        return fail();
    }
    // The month is checked before DaysInMonth uses it as an index, so the order of these tests
    // matters. A leap second (60) is refused.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
        hour > 23 || minute > 59 || second > 59) {
        return fail();
    }
    std::int64_t fraction = 0;
    if (Expect(text, pos, '.')) {
        std::int64_t scale = TicksPerSecond;
        size_t digits = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            if (++digits > 7) {
                return fail();
            }
            // Each digit is worth a tenth of the one before: ".25" adds 2 * 1,000,000 and 5 *
            // 100,000, or 2,500,000 ticks. Stopping at seven digits keeps scale at 1 or more.
            scale /= 10;
            fraction += (text[pos] - '0') * scale;
            ++pos;
        }
        if (digits == 0) {
            return fail();
        }
    }
    const std::int64_t local = (DaysFromCivil(year, month, day) + UnixEpochDays) * TicksPerDay +
                               ((hour * 60 + minute) * 60 + second) * TicksPerSecond + fraction;
    int offset = 0;
    std::int64_t utc = local;
    if (pos == text.size()) {
        utc = LocalWallClockToUtc(local, &offset);
    } else if (Expect(text, pos, 'Z')) {
        offset = 0;
    } else {
        // The sign is noted before Expect moves past it.
        const bool negative = pos < text.size() && text[pos] == '-';
        unsigned oh, om;
        if (!(Expect(text, pos, '+') || Expect(text, pos, '-')) || !Digits(text, pos, 2, oh) ||
            !Expect(text, pos, ':') || !Digits(text, pos, 2, om) || om > 59) {
            return fail();
        }
        offset = static_cast<int>(oh * 60 + om) * (negative ? -1 : 1);
        if (offset > MaxOffsetMinutes || offset < -MaxOffsetMinutes) {
            return fail();
        }
        // An offset east of UTC is subtracted: 06:08 at +01:00 is 05:08 UTC. Near the ends of the
        // calendar the instant may fall outside the range that the local reading keeps to.
        utc = local - offset * TicksPerMinute;
    }
    // Text left over after the offset makes the whole string invalid.
    if (pos != text.size()) {
        return fail();
    }
    return DateTime(utc, offset);
}

std::int64_t DateTime::ToBinary() const {
    std::int64_t ticks = utcTicks_;
    // 0001-01-01T00:00:00+01:00 has an instant of -36,000,000,000 ticks, stored as 2^62 minus that
    // amount. The offset itself is not stored.
    if (ticks < 0) {
        ticks += TicksCeiling;
    }
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(ticks) & TicksMask) |
                                     LocalKindBit);
}

std::optional<DateTime> DateTime::FromBinary(std::int64_t data) {
    const std::uint64_t bits = static_cast<std::uint64_t>(data);
    std::int64_t ticks = static_cast<std::int64_t>(bits & TicksMask);
    // Tested before the UTC bit, so a value with both bits set is read as local.
    if (bits & LocalKindBit) {
        // Only the last day's worth of the 62-bit range counts as wrapped. Real dates end far
        // below it, at MaxTicks, so the two cannot be confused.
        if (ticks > TicksCeiling - TicksPerDay) {
            ticks -= TicksCeiling;
        }
        const DateTime result(ticks, LocalOffsetMinutesAt(ticks));
        // The local reading is checked rather than the instant, which may lie just outside the
        // calendar.
        if (!InRange(result.LocalTicks())) {
            return std::nullopt;
        }
        return result;
    }
    if (!InRange(ticks)) {
        return std::nullopt;
    }
    if (bits & UtcKindBit) {
        return DateTime(ticks, 0);
    }
    int offset = 0;
    const std::int64_t utc = LocalWallClockToUtc(ticks, &offset);
    return DateTime(utc, offset);
}

}  // namespace platform::io
