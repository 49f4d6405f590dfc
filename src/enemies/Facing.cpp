/*
 * Remembers the last `LookAt` so that an identical turn is skipped.
 */
#include "enemies/Facing.h"

#include "platform/core/Transform.h"
#include "platform/math/SameBits.h"

namespace bc {

void Facing::Face(Transform& body, Vector3 point) {
    const Vector3 from = body.Position();
    if (_held && SameBits(point, _point) && SameBits(from, _from) && SameBits(body.Rotation(), _rotation)) return;
    body.LookAt(point);
    _from = from;
    _point = point;
    // Read back after the turn, so a rotation changed elsewhere forces a new one.
    _rotation = body.Rotation();
    _held = true;
}

}  // namespace bc
