/*
 * Turns a stream of frame times into one switch to low quality that never goes back. A time passes
 * first through the run of far-over frames, then the start-up skip, then the current window, whose
 * median is held against the budget.
 */
#include "platform/app/QualityChooser.h"

#include <algorithm>
#include <iterator>

namespace bc {

QualityChooser::QualityChooser(double budgetMs, int skipFrames, int windowFrames)
    : _budgetMs(budgetMs), _skip(std::max(0, skipFrames)), _window(static_cast<size_t>(std::max(1, windowFrames))) {
    _frames.reserve(_window);
}

bool QualityChooser::AddFrame(double ms) {
    if (_low) return false;
    constexpr int kFirstFrames = 1;
    constexpr double kFarOver = 3.0;
    // Counts first, so frame 1 never qualifies. With a budget of 20 ms a frame must take more than
    // 60 ms.
    if (++_seen > kFirstFrames && ms > kFarOver * _budgetMs) {
        _far[_farRun++] = ms;
        if (_farRun == kFarRun) {
            std::sort(std::begin(_far), std::end(_far));
            _low = true;
            _decidingMedian = _far[kFarRun / 2];
            return true;
        }
    } else {
        _farRun = 0;
    }
    constexpr size_t kFewestFrames = 5;
    constexpr double kLongestWindowMs = 500.0;
    constexpr int kFewestSkipped = 3;
    if (_skip > 0 && (_skipped < kFewestSkipped || _skippedMs < kLongestWindowMs)) {
        --_skip;
        ++_skipped;
        _skippedMs += ms;
        return false;
    }
    _frames.push_back(ms);
    _windowMs += ms;
    // At 50 ms a frame the window closes after 10 frames instead of 60.
    if (_frames.size() < _window && (_frames.size() < kFewestFrames || _windowMs < kLongestWindowMs)) return false;
    _windowMs = 0.0;
    // Windows follow each other without overlapping: a slow stretch anywhere in the run counts,
    // a single hitch does not.
    std::nth_element(_frames.begin(), _frames.begin() + static_cast<std::ptrdiff_t>(_frames.size() / 2), _frames.end());
    // With an even count this is the upper of the two middle times.
    const double median = _frames[_frames.size() / 2];
    _frames.clear();
    if (median <= _budgetMs) return false;
    _low = true;
    _decidingMedian = median;
    return true;
}

}  // namespace bc
