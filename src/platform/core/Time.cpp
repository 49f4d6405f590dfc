/*
 * Frame times come from the current engine; real time is measured here, without it.
 */
#include "platform/core/Time.h"

#include "platform/core/Engine.h"

#include <chrono>

namespace bc::Time {

namespace {
const auto g_processStart = std::chrono::steady_clock::now();
}

float DeltaTime() { return Engine::Current().DeltaTime(); }
float FixedDeltaTime() { return Engine::Current().FixedDeltaTime(); }
double TimeSinceStart() { return Engine::Current().TimeSinceStart(); }
uint64_t FrameCount() { return Engine::Current().FrameCount(); }

double RealtimeSinceStartup() {
    // Reads the clock on every call, so two calls within one frame can differ.
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - g_processStart).count();
}

}  // namespace bc::Time
