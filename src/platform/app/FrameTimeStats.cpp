#include "platform/app/FrameTimeStats.h"

#include <algorithm>
#include <cmath>

namespace bc {

void FrameTimeStats::Add(double ms) {
    if (!(ms > 0.0)) ms = 0.0;  // also NaN
    int bin = 0;
    if (ms > kLowestMs) bin = std::min(kBins - 1, static_cast<int>(std::log(ms / kLowestMs) / std::log(kBinRatio)));
    ++_bins[static_cast<size_t>(bin)];
    _minMs = _count == 0 ? ms : std::min(_minMs, ms);
    _maxMs = _count == 0 ? ms : std::max(_maxMs, ms);
    _sumMs += ms;
    ++_count;
}

double FrameTimeStats::MeanMs() const { return _count == 0 ? 0.0 : _sumMs / static_cast<double>(_count); }

double FrameTimeStats::P99Ms() const {
    if (_count == 0) return 0.0;
    // The frame at rank floor(0.99 n) of the sorted times (counting from 0), as a sorted list gives it.
    const uint64_t rank = std::min(_count - 1, static_cast<uint64_t>(static_cast<double>(_count) * 0.99));
    uint64_t seen = 0;
    int bin = 0;
    for (; bin < kBins - 1; ++bin) {
        seen += _bins[static_cast<size_t>(bin)];
        if (seen > rank) break;
    }
    // The bin's middle on the logarithmic scale.
    const double ms = kLowestMs * std::pow(kBinRatio, bin + 0.5);
    return std::clamp(ms, _minMs, _maxMs);
}

}  // namespace bc
