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
    if (_held && SameBits(target, _asked) && agent.AreaMask() == _areaMask && tiles == _tilesBuilt &&
        SameBits(agent.Destination(), _accepted))
        return true;
    _held = agent.SetDestination(target);
    if (_held) {
        _asked = target;
        _accepted = agent.Destination();
        _areaMask = agent.AreaMask();
        _tilesBuilt = tiles;
    }
    return _held;
}

}  // namespace bc
