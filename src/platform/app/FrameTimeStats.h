#pragma once

#include <array>
#include <cstdint>

namespace bc {

/// The frame-time figures of a run summary (count, mean, 99th percentile) in constant memory, however
/// long the run: a running sum and a histogram of logarithmic bins about 1 % wide.
class FrameTimeStats {
public:
    /// Counts one frame that took `ms` milliseconds (negative counts as 0).
    void Add(double ms);

    uint64_t Count() const { return _count; }
    /// 0 before the first frame.
    double MeanMs() const;
    /// The frame time 99 % of frames stay at or under, within half a bin (0.5 %) for times from
    /// 0.1 microsecond to 100 seconds, and never outside the shortest and longest frame seen.
    /// 0 before the first frame.
    double P99Ms() const;

private:
    static constexpr double kLowestMs = 1e-4;
    static constexpr double kBinRatio = 1.01;
    // ln(1e9) / ln(1.01): 100 s is the top of the last bin.
    static constexpr int kBins = 2083;

    std::array<uint64_t, kBins> _bins{};
    uint64_t _count = 0;
    double _sumMs = 0.0;
    double _minMs = 0.0;
    double _maxMs = 0.0;
};

}  // namespace bc
