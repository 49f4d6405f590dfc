#include "enemies/Facing.h"

#include "platform/core/Transform.h"

#include <bit>
#include <cstdint>

namespace bc {

namespace {

bool SameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
bool SameBits(Vector3 a, Vector3 b) { return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z); }
bool SameBits(Quaternion a, Quaternion b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z) && SameBits(a.w, b.w);
}

}  // namespace

void Facing::Face(Transform& body, Vector3 point) {
    const Vector3 from = body.Position();
    if (_held && SameBits(point, _point) && SameBits(from, _from) && SameBits(body.Rotation(), _rotation)) return;
    body.LookAt(point);
    _from = from;
    _point = point;
    _rotation = body.Rotation();
    _held = true;
}

}  // namespace bc
