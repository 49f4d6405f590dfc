/*
 * Converts between a signed count of milliseconds since 1970 and calendar fields or text. The
 * count is the only state, so the field getters and both formatters work their answer out afresh
 * through Split. Values enter through FromUnixMilliseconds, which clamps, or FromCivil, which
 * rejects impossible fields; Parse checks the text's shape and leaves the calendar to FromCivil.
 * Shifts end in the clamp too, keeping results within years 1 to 9999.
 */
#include "platform/net/DateTime.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace bc {

namespace {

using namespace std::chrono;

constexpr int64_t kMsPerDay = 86'400'000;
// 9999-12-31 23:59:59.999
constexpr int64_t kMaxUnixMs = 253402300799999;

struct Civil {
    int year, month, day, hour, minute, second, millisecond;
};

// Division truncates toward zero, so a time before 1970 can leave a negative remainder, which is
// moved into the day before. For -1 ms, day 0 and rest -1 become day -1 and rest 86,399,999:
// 1969-12-31 23:59:59.999.
Civil Split(int64_t unixMs) {
    int64_t days = unixMs / kMsPerDay;
    int64_t rest = unixMs % kMsPerDay;
    if (rest < 0) {
        rest += kMsPerDay;
        --days;
    }
    const year_month_day ymd{sys_days{std::chrono::days{days}}};
    return {int(ymd.year()),          int(unsigned(ymd.month())), int(unsigned(ymd.day())),
            int(rest / 3'600'000),    int(rest / 60'000 % 60),    int(rest / 1000 % 60),
            int(rest % 1000)};
}

}  // namespace

DateTime DateTime::UtcNow() {
    return FromUnixMilliseconds(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

DateTime DateTime::FromUnixMilliseconds(int64_t milliseconds) {
    DateTime t;
    t._unixMs = std::clamp(milliseconds, kZeroUnixMs, kMaxUnixMs);
    return t;
}

std::optional<DateTime> DateTime::FromCivil(int year, int month, int day, int hour, int minute, int second,
                                            int millisecond) {
    if (year < 1 || year > 9999 || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
        second > 59 || millisecond < 0 || millisecond > 999)
        return std::nullopt;
    // ok() knows month lengths and leap years: 2024-02-29 passes, 2023-02-29 does not.
    const year_month_day ymd{std::chrono::year{year}, std::chrono::month{unsigned(month)},
                             std::chrono::day{unsigned(day)}};
    if (month < 1 || month > 12 || day < 1 || !ymd.ok()) return std::nullopt;
    const int64_t days = sys_days{ymd}.time_since_epoch().count();
    DateTime t;
    // The seconds of the day stay in int, at most 86,399; the 64-bit factor widens them before the
    // rest is added.
    t._unixMs = days * kMsPerDay + ((hour * 60 + minute) * 60 + second) * int64_t{1000} + millisecond;
    return t;
}

std::optional<DateTime> DateTime::Parse(std::string_view text) {
    // MM/dd/yyyy HH:mm:ss
    constexpr std::string_view shape = "00/00/0000 00:00:00";
    if (text.size() != shape.size()) return std::nullopt;
    for (size_t i = 0; i < shape.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        // A '0' in the shape accepts any digit and other characters must match exactly, so
        // `number` below converts without checking.
        if (shape[i] == '0' ? !digit : text[i] != shape[i]) return std::nullopt;
    }
    auto number = [&](size_t at, size_t length) {
        int v = 0;
        for (size_t i = at; i < at + length; ++i) v = v * 10 + (text[i] - '0');
        return v;
    };
    return FromCivil(number(6, 4), number(0, 2), number(3, 2), number(11, 2), number(14, 2), number(17, 2));
}

int DateTime::Year() const { return Split(_unixMs).year; }
int DateTime::Month() const { return Split(_unixMs).month; }
int DateTime::Day() const { return Split(_unixMs).day; }
int DateTime::Hour() const { return Split(_unixMs).hour; }
int DateTime::Minute() const { return Split(_unixMs).minute; }
int DateTime::Second() const { return Split(_unixMs).second; }
int DateTime::Millisecond() const { return Split(_unixMs).millisecond; }

DateTime DateTime::AddSeconds(double seconds) const {
    if (!std::isfinite(seconds)) return *this;
    const double ms = std::round(seconds * 1000.0);
    // Compared before the cast, since converting a double beyond int64_t's range is undefined. The
    // limit is the whole span of dates, so a larger shift would reach an end anyway.
    if (ms > double(kMaxUnixMs - kZeroUnixMs)) return FromUnixMilliseconds(kMaxUnixMs);
    if (ms < -double(kMaxUnixMs - kZeroUnixMs)) return FromUnixMilliseconds(kZeroUnixMs);
    return AddMilliseconds(static_cast<int64_t>(ms));
}

// Only the zone's offset at this moment comes from the system: 3600 s moves the count by 3,600,000
// ms. Shifting `_unixMs` itself keeps the milliseconds.
DateTime DateTime::ToLocalTime() const {
    const time_t seconds = static_cast<time_t>(_unixMs / 1000);
    tm local{};
    if (!::localtime_r(&seconds, &local)) return *this;
    return AddMilliseconds(int64_t{local.tm_gmtoff} * 1000);
}

std::string DateTime::ToString() const {
    const Civil c = Split(_unixMs);
    char text[32];
    std::snprintf(text, sizeof(text), "%02d/%02d/%04d %02d:%02d:%02d", c.month, c.day, c.year, c.hour, c.minute,
                  c.second);
    return text;
}

std::string DateTime::ToIsoString() const {
    const Civil c = Split(_unixMs);
    char text[40];
    std::snprintf(text, sizeof(text), "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", c.year, c.month, c.day, c.hour, c.minute,
                  c.second, c.millisecond);
    return text;
}

}  // namespace bc
