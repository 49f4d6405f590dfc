#pragma once

#include <chrono>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bc {

/// A calendar date and time of day at millisecond resolution, proleptic Gregorian, years 1-9999.
/// It carries no zone: the game keeps UTC values and converts to local time only for showing.
/// The default value is the zero date, 01/01/0001 00:00:00.
class DateTime {
public:
    constexpr DateTime() = default;

    /// The device's clock, in UTC.
    static DateTime UtcNow();
    static DateTime FromUnixMilliseconds(int64_t milliseconds);
    /// Empty when a field is out of range (month 13, February 30, hour 24, year 0, ...).
    static std::optional<DateTime> FromCivil(int year, int month, int day, int hour = 0, int minute = 0,
                                             int second = 0, int millisecond = 0);
    /// Exactly `MM/dd/yyyy HH:mm:ss` (two-digit fields, four-digit year, nothing around it);
    /// empty for anything else, including impossible dates.
    static std::optional<DateTime> Parse(std::string_view text);

    int64_t UnixMilliseconds() const { return _unixMs; }
    bool IsZero() const { return _unixMs == kZeroUnixMs; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;

    DateTime AddMilliseconds(int64_t milliseconds) const { return FromUnixMilliseconds(_unixMs + milliseconds); }
    /// Rounded to the nearest millisecond.
    DateTime AddSeconds(double seconds) const;
    /// This UTC value as the wall clock of the device's time zone (same value when unknown).
    DateTime ToLocalTime() const;

    /// `MM/dd/yyyy HH:mm:ss` (milliseconds dropped), the format `Parse` reads.
    std::string ToString() const;
    /// `yyyy-MM-ddTHH:mm:ss.fffZ`.
    std::string ToIsoString() const;

    std::chrono::milliseconds operator-(const DateTime& other) const {
        return std::chrono::milliseconds(_unixMs - other._unixMs);
    }
    auto operator<=>(const DateTime&) const = default;

private:
    // 0001-01-01 00:00:00 UTC in milliseconds since 1970-01-01.
    static constexpr int64_t kZeroUnixMs = -62135596800000;

    int64_t _unixMs = kZeroUnixMs;
};

}  // namespace bc
