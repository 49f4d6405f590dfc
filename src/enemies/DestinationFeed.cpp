#include "enemies/DestinationFeed.h"

#include "platform/core/Engine.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/math/SameBits.h"
#include "platform/nav/NavWorld.h"

namespace bc {

namespace {

int TilesBuilt() {
    const NavWorld* world = Engine::HasCurrent() ? Engine::Current().FindService<NavWorld>() : nullptr;
    return world ? world->TilesBuilt() : -1;
}

}  // namespace

bool DestinationFeed::Send(NavMeshAgent& agent, Vector3 target) {
    const int tiles = TilesBuilt();
    // An unchanged count answers for the destination without a look at the navigation's record
    // of the agent; a changed one may still have come back to the same point.
    if (_tilesBuilt != NothingHeld && SameBits(target, _asked) && agent.AreaMask() == _areaMask &&
        tiles == _tilesBuilt && (agent.DestinationChanges() == _changes || SameBits(agent.Destination(), _accepted)))
        return true;
    if (!agent.SetDestination(target)) {
        _tilesBuilt = NothingHeld;
        return false;
    }
    _asked = target;
    _accepted = agent.Destination();
    _areaMask = agent.AreaMask();
    _tilesBuilt = tiles;
    _changes = agent.DestinationChanges();
    return true;
}

}  // namespace bc
