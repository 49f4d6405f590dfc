#pragma once

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace bc {

class Transform;

/// Turns a fighter's body to face what it swings at, every frame if it likes. A turn from the
/// same place to the same point, with the body still as the last turn left it, would write the
/// very same rotation again: that one is left out.
class Facing {
public:
    /// `body.LookAt(point)`, unless it is sure to change nothing.
    void Face(Transform& body, Vector3 point);

private:
    Vector3 _from;
    Vector3 _point;
    Quaternion _rotation;
    bool _held = false;
};

}  // namespace bc
