#pragma once
// An instant in time together with the UTC offset of the clock that read or
// wrote it, so that a date written as local time is read back as the same
// instant and written out again with the same offset.
#include <chrono>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::io {

class DateTime {
  public:
    // 100-nanosecond units, the resolution of every date the game stores.
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

    static constexpr std::int64_t TicksPerSecond = 10'000'000;
    static constexpr std::int64_t TicksPerDay = 86'400 * TicksPerSecond;
    // Ticks of 9999-12-31 23:59:59.9999999 since 0001-01-01 00:00:00.
    static constexpr std::int64_t MaxTicks = 3'652'059 * TicksPerDay - 1;
    // Ticks of the Unix epoch (1970-01-01 00:00:00) since 0001-01-01.
    static constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000;

    // 0001-01-01 00:00:00 UTC, the earliest date; what an unreadable stored date reads as.
    constexpr DateTime() = default;

    // The instant `utcTicks` (ticks since 0001-01-01 00:00:00 UTC) seen at `offsetMinutes`
    // east of UTC. The offset only changes how the date is written, never the instant.
    static constexpr DateTime FromUtcTicks(std::int64_t utcTicks, int offsetMinutes = 0) {
        return DateTime(utcTicks, offsetMinutes);
    }
    // The earliest date, 0001-01-01 00:00:00 UTC.
    static constexpr DateTime MinValue() { return DateTime(); }
    // The wall clock's current instant with this machine's current UTC offset.
    static DateTime Now();
    // The wall clock's current instant at offset 0.
    static DateTime UtcNow();
    // A system-clock instant at this machine's UTC offset for that instant.
    static DateTime FromSystemTime(std::chrono::system_clock::time_point time);

    // Ticks since 0001-01-01 00:00:00 UTC.
    constexpr std::int64_t UtcTicks() const { return utcTicks_; }
    // Minutes east of UTC that the date is written with (+60 for "+01:00").
    constexpr int OffsetMinutes() const { return offsetMinutes_; }
    // Ticks of the wall-clock reading at the offset (UtcTicks() + offset).
    constexpr std::int64_t LocalTicks() const {
        return utcTicks_ + std::int64_t{offsetMinutes_} * 60 * TicksPerSecond;
    }
    // The same instant at this machine's UTC offset for that instant.
    DateTime ToLocalTime() const;
    // The same instant at offset 0.
    constexpr DateTime ToUniversalTime() const { return DateTime(utcTicks_, 0); }
    std::chrono::system_clock::time_point ToSystemTime() const;

    // "2026-12-23T06:08:05.1234567+01:00": the wall-clock reading at the offset, seven
    // fractional digits of seconds, then the offset.
    std::string ToIso8601() const;
    // Reads the form ToIso8601 writes. Also accepted: 0 to 7 fractional digits, "Z" for
    // offset zero, and no offset at all, which means this machine's local time. Returns
    // nullopt (and sets `error`) on anything else or an impossible date.
    static std::optional<DateTime> ParseIso8601(std::string_view text,
                                                std::string* error = nullptr);

    // The 64-bit stored form of a local date: bits 63-62 = 1 0 (local kind), bits 61-0 =
    // UtcTicks() (wrapped below zero into the top of the range, for dates so close to the
    // minimum that their UTC instant falls before it).
    std::int64_t ToBinary() const;
    // Decodes ToBinary's form (a local-kind value comes back at this machine's UTC offset)
    // and the two other kinds, whose low bits are the date's own ticks: 01 = a UTC reading,
    // 00 = a reading of unknown zone, taken as this machine's local time. Returns nullopt
    // when the date falls outside 0001-01-01 to 9999-12-31.
    static std::optional<DateTime> FromBinary(std::int64_t data);

    // Instants compare and are equal regardless of the offset they are written with.
    friend constexpr bool operator==(DateTime a, DateTime b) { return a.utcTicks_ == b.utcTicks_; }
    friend constexpr std::strong_ordering operator<=>(DateTime a, DateTime b) {
        return a.utcTicks_ <=> b.utcTicks_;
    }
    // Moves the instant and keeps the offset (so dt + std::chrono::days(7)).
    friend constexpr DateTime operator+(DateTime a, Ticks d) {
        return DateTime(a.utcTicks_ + d.count(), a.offsetMinutes_);
    }
    friend constexpr DateTime operator-(DateTime a, Ticks d) {
        return DateTime(a.utcTicks_ - d.count(), a.offsetMinutes_);
    }
    // The time from b to a; std::chrono::duration<double>(a - b).count() is in seconds.
    friend constexpr Ticks operator-(DateTime a, DateTime b) {
        return Ticks(a.utcTicks_ - b.utcTicks_);
    }

  private:
    constexpr DateTime(std::int64_t utcTicks, int offsetMinutes)
        : utcTicks_(utcTicks), offsetMinutes_(offsetMinutes) {}

    std::int64_t utcTicks_ = 0;
    int offsetMinutes_ = 0;
};

}  // namespace platform::io
