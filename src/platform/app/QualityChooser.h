#pragma once

#include <cstddef>
#include <vector>

namespace bc {

/// Chooses the renderer's quality from measured frame times: it starts high and goes low, once and
/// for good, when the median of a window of frames is slower than the budget. A window closes
/// after `windowFrames` frames or half a second, whichever comes first (but never under five
/// frames), so a slow machine is found out quickly. The first frames after start-up (shader
/// compiles, first uploads) do not count: `skipFrames` of them, or on a slow machine as many as
/// take half a second (but at least three).
/// Frames plainly far over the budget need no window: three in a row, each over three times the
/// budget, choose low at once, start-up frames or not (all but the very first, which compiles the
/// shaders), so a machine that draws the high quality at a few frames a second shows it only for
/// those frames.
class QualityChooser {
public:
    explicit QualityChooser(double budgetMs = 20.0, int skipFrames = 10, int windowFrames = 60);

    /// Adds one frame's wall time; true for the frame on which the choice fell to low.
    bool AddFrame(double ms);
    bool Low() const { return _low; }
    /// The median of the window that decided (0 until then).
    double DecidingMedianMs() const { return _decidingMedian; }

private:
    double _budgetMs;
    int _skip;
    int _skipped = 0;
    double _skippedMs = 0.0;
    size_t _window;
    std::vector<double> _frames;
    double _windowMs = 0.0;
    int _seen = 0;
    static constexpr int kFarRun = 3;
    double _far[kFarRun] = {};  // the current run of frames far over the budget
    int _farRun = 0;
    bool _low = false;
    double _decidingMedian = 0.0;
};

}  // namespace bc
