#pragma once

#include "platform/math/Vector3.h"

namespace bc {

/// Result of a nav mesh query.
struct NavMeshHit {
    /// The point found on the mesh (or the query point when nothing was found).
    Vector3 position{};
    /// Straight-line distance from the query point to `position`; infinity when nothing was found.
    float distance = INFINITY;
    /// Area mask bit of the polygon found (1 << area), 0 when nothing was found.
    int mask = 0;
    bool hit = false;
};

/// Queries on the nav mesh of the running engine (the `NavWorld` service). Area `a` is mask bit
/// `1 << a`; walkable ground is area 0, so mask 1 means plain ground and `AllAreas` means any area.
class NavMesh {
public:
    static constexpr int AllAreas = -1;
    static constexpr int WalkableArea = 0;

    /// Nearest point on the mesh to `point` within `maxDistance` (straight-line), on polygons whose
    /// area is in `areaMask`. False, with `hit.hit` false, when there is none or no mesh exists.
    static bool SamplePosition(Vector3 point, float maxDistance, int areaMask, NavMeshHit& hit);
    /// Whether a nav mesh has been built (agents wait for one before they join the crowd).
    static bool IsBuilt();
};

}  // namespace bc
