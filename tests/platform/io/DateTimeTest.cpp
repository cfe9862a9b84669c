/*
 * Checks a date-time made of a UTC instant, counted in ticks of 100 nanoseconds from the start of
 * year 1, and an offset in minutes. The tests take one sample instant through ISO text, a stored
 * 64-bit form, local time and the system clock, and expect the same ticks back. Where the result
 * depends on the machine's time zone, a scoped guard sets the zone first and puts the old one back
 * afterwards.
 */
#include "platform/io/DateTime.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <optional>
#include <string>

namespace {

using platform::io::DateTime;

// 2026-12-23T05:08:05.1234567Z.
constexpr std::int64_t SampleTicks = 639335992851234567;

// Sets this process's time zone for one test (a POSIX rule, so no zone files are needed).
class TimeZone {
  public:
    // POSIX rules count hours west of Greenwich as positive, so "XXX-1" means one hour ahead of
    // UTC, an offset of +60 minutes. The zone belongs to the whole process, so guards must not
    // overlap between threads.
    explicit TimeZone(const char* rule) {
        if (const char* old = getenv("TZ")) {
            // Copied, because the text getenv points to may change once setenv runs.
            old_ = old;
        }
        setenv("TZ", rule, 1);
        // Makes the C library read the variable again; without it, local time conversions could go
        // on using the former zone.
        tzset();
    }
    ~TimeZone() {
        // A variable that was not set is removed again and not left empty, as the two can mean
        // different things to the C library.
        if (old_) {
            setenv("TZ", old_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

  private:
    std::optional<std::string> old_;
};

TEST(DateTime, WritesTheWallClockAtItsOffsetWithSevenFractionalDigits) {
    const struct {
        int offset;
        const char* text;
    } cases[] = {
        {60, "2026-12-23T06:08:05.1234567+01:00"},
        {0, "2026-12-23T05:08:05.1234567+00:00"},
        {-330, "2026-12-22T23:38:05.1234567-05:30"},
        {840, "2026-12-23T19:08:05.1234567+14:00"},
    };
    for (const auto& c : cases) {
        // The ticks stay the same while the offset moves the wall clock: 05:08 less 330 minutes is
        // 23:38 on the day before.
        const auto date = DateTime::FromUtcTicks(SampleTicks, c.offset);
        EXPECT_EQ(date.ToIso8601(), c.text);
        const auto back = DateTime::ParseIso8601(c.text);
        ASSERT_TRUE(back) << c.text;
        EXPECT_EQ(back->UtcTicks(), SampleTicks);
        EXPECT_EQ(back->OffsetMinutes(), c.offset);
    }
    EXPECT_EQ(DateTime::MinValue().ToIso8601(), "0001-01-01T00:00:00.0000000+00:00");
    EXPECT_EQ(DateTime::FromUtcTicks(DateTime::MaxTicks).ToIso8601(),
              "9999-12-31T23:59:59.9999999+00:00");
    EXPECT_EQ(DateTime::FromUtcTicks(DateTime::UnixEpochTicks).ToIso8601(),
              "1970-01-01T00:00:00.0000000+00:00");
}

TEST(DateTime, ParsesShorterFractionsZuluAndLeapDays) {
    const struct {
        const char* text;
        std::int64_t utcTicks;
        int offset;
    } cases[] = {
        {"2026-12-23T06:08:05.1234567+01:00", SampleTicks, 60},
        {"2026-12-23T05:08:05.1234567Z", SampleTicks, 0},
        {"2026-12-23T05:08:05.1Z", SampleTicks - 234567, 0},
        {"2026-12-23T05:08:05Z", SampleTicks - 1234567, 0},
        {"2024-02-29T00:00:00.0000000+00:00", 638447616000000000, 0},
        {"0001-01-01T00:00:00.0000000+00:00", 0, 0},
    };
    // Short fractions are filled up on the right: ".1" is 1000000 ticks, which is 1234567 less
    // 234567. Without a fraction all 1234567 are gone.
    for (const auto& c : cases) {
        const auto date = DateTime::ParseIso8601(c.text);
        ASSERT_TRUE(date) << c.text;
        EXPECT_EQ(date->UtcTicks(), c.utcTicks) << c.text;
        EXPECT_EQ(date->OffsetMinutes(), c.offset) << c.text;
    }
}

TEST(DateTime, RefusesTextsThatAreNotDateTimes) {
    for (const char* text :
         {"", "tomorrow", "2026-12-23", "2026-12-23 06:08:05+01:00", "2026-13-01T00:00:00Z",
          "2025-02-29T00:00:00Z", "2026-04-31T00:00:00Z", "2026-12-23T24:00:00Z",
          "2026-12-23T06:60:00Z", "2026-12-23T06:08:61Z", "2026-12-23T06:08:05.Z",
          "2026-12-23T06:08:05.12345678Z", "2026-12-23T06:08:05+15:00", "2026-12-23T06:08:05+01",
          "0000-01-01T00:00:00Z", "2026-12-23T06:08:05Zjunk", "+2026-12-23T06:08:05Z"}) {
        // One message serves every fault, so it describes the expected form and not what was
        // wrong.
        std::string error;
        EXPECT_FALSE(DateTime::ParseIso8601(text, &error)) << text;
        EXPECT_EQ(error, "not a date-time of the form 2026-12-23T06:08:05.1234567+01:00");
    }
}

TEST(DateTime, StoredBinaryFormIsTheLocalKindOverUtcTicks) {
    const auto date = DateTime::FromUtcTicks(SampleTicks, 60);
    // Bit 63 marks the local kind and the low 62 bits hold the UTC ticks. Read as signed, that is
    // 639335992851234567 - 2^63, hence the minus sign.
    EXPECT_EQ(date.ToBinary(), -8584036044003541241);
    EXPECT_EQ(std::to_string(date.ToBinary()).front(), '-');
    const auto back = DateTime::FromBinary(date.ToBinary());
    ASSERT_TRUE(back);
    // The offset is not compared here, because the binary form doesn't store it; decoding takes it
    // from the machine's zone.
    EXPECT_EQ(back->UtcTicks(), SampleTicks);

    // A local date so near the minimum that its UTC instant falls before it wraps and
    // comes back.
    const auto early = DateTime::FromUtcTicks(-30 * 60 * DateTime::TicksPerSecond, 60);
    {
        // The date reads 00:30 on the first day of year 1 at +01:00, so its UTC ticks are 30
        // minutes below zero and wrap within the 62 bits. The zone must match the offset of 60 for
        // the local date to come out in range.
        TimeZone zone("XXX-1");
        const auto decoded = DateTime::FromBinary(early.ToBinary());
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->UtcTicks(), early.UtcTicks());
        EXPECT_EQ(decoded->OffsetMinutes(), 60);
    }

    // The other kinds carry the date's own ticks.
    const auto utcKind =
        DateTime::FromBinary(static_cast<std::int64_t>((1ull << 62) | SampleTicks));
    // Bit 62 marks the UTC kind, which decodes with offset 0 whatever the machine's zone is.
    ASSERT_TRUE(utcKind);
    EXPECT_EQ(utcKind->UtcTicks(), SampleTicks);
    EXPECT_EQ(utcKind->OffsetMinutes(), 0);
    {
        TimeZone zone("XXX-2");
        const auto unspecified = DateTime::FromBinary(SampleTicks);
        ASSERT_TRUE(unspecified);
        // With neither bit set the ticks are wall clock time, so the zone's two hours change the
        // UTC instant and not the local reading.
        EXPECT_EQ(unspecified->LocalTicks(), SampleTicks);
        EXPECT_EQ(unspecified->OffsetMinutes(), 120);
    }

    // Out of range: ticks beyond 9999-12-31, in every kind.
    for (std::uint64_t kind : {0ull, 1ull << 62, 1ull << 63}) {
        // MaxTicks + 1 is still below 2^62, so it doesn't disturb the kind bits and the refusal is
        // due to the range alone.
        EXPECT_FALSE(
            DateTime::FromBinary(static_cast<std::int64_t>(kind | (DateTime::MaxTicks + 1))))
            << kind;
    }
}

TEST(DateTime, LocalTimeFollowsTheMachinesZoneRules) {
    // Standard time is +1 hour; summer time runs from the last Sunday of March to the last Sunday
    // of October. The January and July dates lie well inside each half.
    TimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    const auto winter = *DateTime::ParseIso8601("2026-01-15T12:00:00.0000000Z");
    const auto summer = *DateTime::ParseIso8601("2026-07-15T12:00:00.0000000Z");
    EXPECT_EQ(winter.ToLocalTime().ToIso8601(), "2026-01-15T13:00:00.0000000+01:00");
    EXPECT_EQ(summer.ToLocalTime().ToIso8601(), "2026-07-15T14:00:00.0000000+02:00");
    // A reading without an offset is local time.
    const auto noOffset = DateTime::ParseIso8601("2026-07-15T14:00:00");
    ASSERT_TRUE(noOffset);
    // 14:00 local time in July is 12:00 UTC, the same instant as the summer date. Equality looks
    // at the instant, so the offset gets its own check.
    EXPECT_EQ(*noOffset, summer);
    EXPECT_EQ(noOffset->OffsetMinutes(), 120);

    const auto now = DateTime::Now();
    const auto offset = now.OffsetMinutes();
    // Either offset is right, depending on the time of year the test runs.
    EXPECT_TRUE(offset == 60 || offset == 120) << offset;
    EXPECT_EQ(DateTime::FromBinary(now.ToBinary())->ToIso8601(), now.ToIso8601());
}

TEST(DateTime, ComparesInstantsAndAddsDurations) {
    const auto a = DateTime::FromUtcTicks(SampleTicks, 60);
    const auto b = DateTime::FromUtcTicks(SampleTicks, -300);
    // The two differ only in offset, and that plays no part in comparing; adding a duration keeps
    // the offset of the left side.
    EXPECT_EQ(a, b);
    const auto later = a + std::chrono::days(7);
    EXPECT_GT(later, b);
    EXPECT_EQ(later.OffsetMinutes(), 60);
    EXPECT_EQ(std::chrono::duration<double>(later - a).count(), 7 * 86400.0);
    EXPECT_EQ(later - std::chrono::days(7), a);
    EXPECT_EQ(DateTime::FromSystemTime(a.ToSystemTime()), a);
    EXPECT_LT(DateTime::MinValue(), DateTime::UtcNow());
}

}  // namespace

TEST(DateTime, DatesBeyondTheSystemClockSaturate) {
    // A stored fetch date may say anything; the system clock ends in the year 2262.
    const auto late = DateTime::ParseIso8601("4052-12-23T06:08:05.1234567+02:00");
    const auto early = DateTime::ParseIso8601("0001-01-01T00:00:00.0000000+00:00");
    ASSERT_TRUE(late && early) << "both texts are valid dates";
    // A 64-bit count of nanoseconds from 1970 covers roughly the years 1677 to 2262. Year 4052 and
    // year 1 would overflow it, so each must stop at the nearer end and keep its place before or
    // after any real clock time.
    EXPECT_EQ(late->ToSystemTime(), std::chrono::system_clock::time_point::max());
    EXPECT_EQ(early->ToSystemTime(), std::chrono::system_clock::time_point::min());
}
