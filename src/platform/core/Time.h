#pragma once

#include <cstdint>

namespace bc::Time {

/// The frame's duration in seconds (the fixed step inside FixedUpdate), capped at 1/3 s.
float DeltaTime();
/// 0.02 s.
float FixedDeltaTime();
/// Game time since the engine started: the frame's start (the step's start inside FixedUpdate).
double TimeSinceStart();
/// Seconds since the process started, from a steady clock.
double RealtimeSinceStartup();
uint64_t FrameCount();

}  // namespace bc::Time
