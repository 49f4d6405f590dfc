/*
 * Keeps the frame cap and the focus-loss switch in two independent process-wide atomics; relaxed
 * order is enough, as neither value guards other data, and a cap below 1 is stored as 0.
 */
#include "platform/app/FramePacing.h"

#include <atomic>

namespace bc {

namespace {
std::atomic<int> g_frameCap{60};
std::atomic<bool> g_pauseOnFocusLoss{true};
}  // namespace

int FramePacing::FrameCap() { return g_frameCap.load(std::memory_order_relaxed); }
void FramePacing::SetFrameCap(int fps) { g_frameCap.store(fps < 1 ? 0 : fps, std::memory_order_relaxed); }
bool FramePacing::PauseOnFocusLoss() { return g_pauseOnFocusLoss.load(std::memory_order_relaxed); }
void FramePacing::SetPauseOnFocusLoss(bool pause) { g_pauseOnFocusLoss.store(pause, std::memory_order_relaxed); }

}  // namespace bc
