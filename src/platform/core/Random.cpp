/*
 * Draws numbers and points from the current engine's one generator, so each draw advances a
 * sequence shared by all callers.
 */
#include "platform/core/Random.h"

#include "platform/core/Engine.h"

#include <cmath>
#include <random>

namespace bc::Random {

void InitState(uint32_t seed) { Engine::Current().Seed(seed); }

int Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // This distribution includes its upper bound, hence the minus one: Range(0, 3) gives 0, 1 or
    // 2.
    std::uniform_int_distribution<int> dist(minInclusive, maxExclusive - 1);
    return dist(Engine::Current().Rng());
}

float Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    // Draw on [0, 1] inclusive so both bounds can come out.
    const uint32_t raw = Engine::Current().Rng()();
    const double unit = static_cast<double>(raw) / static_cast<double>(std::mt19937::max());
    return static_cast<float>(minInclusive + (static_cast<double>(maxInclusive) - minInclusive) * unit);
}

float Value() { return Range(0.0f, 1.0f); }

Vector3 InsideUnitSphere() {
    for (;;) {
        // Samples the enclosing cube and retries outside the sphere, so the number of draws per
        // call varies.
        const Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.SqrMagnitude() <= 1.0f) return p;
    }
}

Vector3 OnUnitSphere() {
    for (;;) {
        const Vector3 p = InsideUnitSphere();
        // Points within 0.01 of the centre are redrawn, as normalizing needs a usable length.
        if (p.SqrMagnitude() > 1e-4f) return p.Normalized();
    }
}

}  // namespace bc::Random
