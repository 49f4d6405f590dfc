/*
 * Feeds frame times to FrameTimeStats and compares its count, mean and 99th percentile with values
 * worked out from the full list of samples. A second test covers no frames, one repeated value and
 * times that are negative, not a number or huge.
 */
#include "platform/app/FrameTimeStats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <random>
#include <vector>

using namespace bc;

TEST(FrameTimeStats, MatchesTheSortedListWithinHalfABin) {
    struct Case {
        const char* name;
        int frames;
        std::function<double(std::mt19937&, int)> ms;
    };
    // The stall cases sit on either side of the percentile: stalls in 2% of frames make it 40 ms,
    // while spikes in 0.1% leave it at 0.25 ms.
    const Case cases[] = {
        {"uniform 1-20 ms", 10000, [](std::mt19937& r, int) { return std::uniform_real_distribution(1.0, 20.0)(r); }},
        {"one frame in 50 stalls", 5000, [](std::mt19937&, int i) { return i % 50 == 0 ? 40.0 : 2.0; }},
        {"rare spikes above p99", 100000, [](std::mt19937&, int i) { return i % 1000 == 0 ? 900.0 : 0.25; }},
        {"heavy tail", 20000, [](std::mt19937& r, int) { return std::lognormal_distribution(0.0, 1.5)(r); }},
        {"microseconds", 3000, [](std::mt19937& r, int) { return std::uniform_real_distribution(0.001, 0.01)(r); }},
        {"three frames", 3, [](std::mt19937&, int i) { return 1.0 + i; }},
    };
    for (const Case& c : cases) {
        // Seeded afresh for each case, so a case's samples don't depend on the cases before it.
        std::mt19937 random(7);
        FrameTimeStats stats;
        std::vector<double> all;
        for (int i = 0; i < c.frames; ++i) {
            all.push_back(c.ms(random, i));
            stats.Add(all.back());
        }
        double sum = 0.0;
        for (const double ms : all) sum += ms;
        std::sort(all.begin(), all.end());
        // For three frames 3 * 0.99 = 2.97 is cut to index 2, the longest frame.
        const double p99 = all[std::min(all.size() - 1, static_cast<size_t>(static_cast<double>(all.size()) * 0.99))];
        EXPECT_EQ(stats.Count(), static_cast<uint64_t>(c.frames)) << c.name;
        EXPECT_NEAR(stats.MeanMs(), sum / c.frames, 1e-9 * sum) << c.name;
        // The tolerance scales with the value: 0.24 ms at 40 ms, but only 0.0015 ms at 0.25 ms.
        EXPECT_NEAR(stats.P99Ms(), p99, p99 * 0.006) << c.name;
    }
}

TEST(FrameTimeStats, EdgesStayInsideWhatWasSeen) {
    FrameTimeStats none;
    EXPECT_EQ(none.MeanMs(), 0.0);
    EXPECT_EQ(none.P99Ms(), 0.0);

    FrameTimeStats constant;
    for (int i = 0; i < 1000; ++i) constant.Add(16.6);
    EXPECT_DOUBLE_EQ(constant.P99Ms(), 16.6) << "one value is exact, not a bin's middle";

    FrameTimeStats outOfRange;
    outOfRange.Add(-1.0);
    outOfRange.Add(std::numeric_limits<double>::quiet_NaN());
    outOfRange.Add(1e9);
    EXPECT_EQ(outOfRange.Count(), 3u);
    EXPECT_GE(outOfRange.P99Ms(), 1e5 * 0.99) << "the longest frame lands in the last bin";
    // A NaN that reached the sum would make the mean NaN and fail this check.
    EXPECT_NEAR(outOfRange.MeanMs(), 1e9 / 3.0, 1.0) << "bad times count as 0";
}
