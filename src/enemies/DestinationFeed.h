#pragma once

#include "platform/math/Vector3.h"

#include <climits>
#include <cstdint>

namespace bc {

class NavMeshAgent;

/// Hands a chaser's destination to its agent, every frame if it likes, but passes it on only
/// when asking again could change anything. The agent snaps the very same point onto the very
/// same place on the mesh as long as the mesh and the agent's walkable areas stay as they were,
/// so a point equal (bit for bit) to the last one accepted is left out, unless the agent's
/// destination is no longer the one it accepted then (a wander, a stop, a warp, a re-join).
class DestinationFeed {
public:
    /// Same contract as `NavMeshAgent::SetDestination`: false when the agent did not take it.
    bool Send(NavMeshAgent& agent, Vector3 target);
    /// The next `Send` passes its point on whatever it is.
    void Forget() { _tilesBuilt = NothingHeld; }

private:
    static constexpr int NothingHeld = INT_MIN;

    Vector3 _asked;
    Vector3 _accepted;
    int _areaMask = 0;
    /// The mesh's tile count when `_asked` was accepted; `NothingHeld` until then.
    int _tilesBuilt = NothingHeld;
    /// The agent's `DestinationChanges()` right after it accepted `_asked`.
    uint32_t _changes = 0;
};

}  // namespace bc
