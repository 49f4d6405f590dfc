#pragma once

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

#include <bit>
#include <cstdint>

namespace bc {

/// Equal bit for bit. `==` on vectors is approximate and takes -0 for +0; a cache of a computed
/// value compares its inputs this way, so that it answers exactly what computing anew would.
inline bool SameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
inline bool SameBits(Vector3 a, Vector3 b) { return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z); }
inline bool SameBits(Quaternion a, Quaternion b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z) && SameBits(a.w, b.w);
}

}  // namespace bc
