#pragma once

#include "platform/math/Vector3.h"

#include <cstdint>

namespace bc::Random {

/// Reseeds the one generator of the current engine (`--seed`, tests).
void InitState(uint32_t seed);
/// Uniform integer in [minInclusive, maxExclusive); returns `minInclusive` when the range is empty.
int Range(int minInclusive, int maxExclusive);
/// Uniform float in [minInclusive, maxInclusive].
float Range(float minInclusive, float maxInclusive);
/// Uniform float in [0, 1].
float Value();
/// Uniform point inside the unit sphere.
Vector3 InsideUnitSphere();
/// Uniform point on the unit sphere.
Vector3 OnUnitSphere();

}  // namespace bc::Random
