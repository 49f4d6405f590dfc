#pragma once

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

#include <array>

namespace bc {

/// What a perspective camera can see, as six planes facing inwards. The camera layer builds it;
/// work that nobody would see (posing units off screen) is skipped against it.
struct ViewVolume {
    /// A point p lies on the inner side when Dot(normal, p) + offset >= 0; normals are unit length.
    struct Plane {
        Vector3 normal;
        float offset = 0.0f;
    };
    std::array<Plane, 6> planes{};

    /// A camera at `eye` looking along `rotation`'s forward (+Z), `fovDegrees` high (vertical field
    /// of view), `aspect` (width / height) as wide, from `nearClip` to `farClip` metres.
    static ViewVolume Perspective(Vector3 eye, Quaternion rotation, float fovDegrees, float aspect, float nearClip,
                                  float farClip);

    /// False only when the sphere lies wholly outside; near the volume's edges a sphere just
    /// outside may still count as touching it (the test is plane by plane).
    bool Touches(Vector3 centre, float radius) const {
        for (const Plane& p : planes)
            if (Vector3::Dot(p.normal, centre) + p.offset < -radius) return false;
        return true;
    }
};

}  // namespace bc
