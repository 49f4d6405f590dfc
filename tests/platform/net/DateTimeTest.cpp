/*
 * Checks the calendar type: its default value, its two text forms, its strict parser and its
 * arithmetic. FromCivil and Parse give results that may be empty, so the tests dereference them
 * only for valid dates.
 */
#include "platform/net/DateTime.h"

#include <gtest/gtest.h>

namespace bc {
namespace {

TEST(DateTime, DefaultIsTheZeroDate) {
    const DateTime zero;
    EXPECT_TRUE(zero.IsZero());
    EXPECT_EQ(zero.ToString(), "01/01/0001 00:00:00");
    EXPECT_EQ(*DateTime::Parse("01/01/0001 00:00:00"), zero);
}

TEST(DateTime, FormatsAndParsesTheGeneralPattern) {
    const DateTime t = *DateTime::FromCivil(2026, 3, 7, 9, 5, 4, 250);
    EXPECT_EQ(t.ToString(), "03/07/2026 09:05:04");
    EXPECT_EQ(t.ToIsoString(), "2026-03-07T09:05:04.250Z");
    // The general pattern has no milliseconds, so the 250 are lost on the way through text and the
    // parsed value is 250 ms earlier than t.
    EXPECT_EQ(*DateTime::Parse(t.ToString()), t.AddMilliseconds(-250));
    EXPECT_EQ(*DateTime::Parse("02/29/2024 23:59:59"), *DateTime::FromCivil(2024, 2, 29, 23, 59, 59));
    EXPECT_EQ(DateTime::FromCivil(1970, 1, 1)->UnixMilliseconds(), 0);
}

TEST(DateTime, ParseRefusesAnythingElse) {
    // Covers wrong field widths, stray spaces, other separators and order, and values out of
    // range, such as 29 February in 2025, which is no leap year, and year 0.
    for (const char* bad : {"", "3/7/2026 09:05:04", "03/07/2026 9:05:04", "03/07/2026 09:05:04 ", " 03/07/2026 09:05:04",
                            "2026-03-07 09:05:04", "13/07/2026 09:05:04", "02/29/2025 00:00:00", "03/07/2026 24:00:00",
                            "03/07/2026 09:60:00", "03/07/0000 09:05:04", "03/07/2026T09:05:04", "0x/07/2026 09:05:04"})
        EXPECT_FALSE(DateTime::Parse(bad)) << bad;
}

TEST(DateTime, AddSecondsRoundsToMillisecondsAndSubtractionGivesTheSpan) {
    const DateTime t = *DateTime::FromCivil(2030, 12, 31, 23, 59, 59);
    // 1000.4 ms rounds down to 1000 and 1000.6 ms up to 1001; the added second also carries
    // through to the next year.
    EXPECT_EQ(t.AddSeconds(1.0004).ToIsoString(), "2031-01-01T00:00:00.000Z");
    EXPECT_EQ(t.AddSeconds(1.0006).ToIsoString(), "2031-01-01T00:00:00.001Z");
    EXPECT_EQ((t.AddSeconds(90.0) - t).count(), 90'000);
    EXPECT_EQ((t - t.AddSeconds(90.0)).count(), -90'000);
}

}  // namespace
}  // namespace bc
