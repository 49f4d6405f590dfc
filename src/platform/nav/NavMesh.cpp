/*
 * Forwards nav mesh queries to the engine's NavWorld service; sampling goes through GetService,
 * while the built check accepts a missing service and answers false.
 */
#include "platform/nav/NavMesh.h"

#include "platform/core/Engine.h"
#include "platform/nav/NavWorld.h"

namespace bc {

bool NavMesh::SamplePosition(Vector3 point, float maxDistance, int areaMask, NavMeshHit& hit) {
    return Engine::Current().GetService<NavWorld>().SamplePosition(point, maxDistance, areaMask, hit);
}

bool NavMesh::IsBuilt() {
    const NavWorld* world = Engine::Current().FindService<NavWorld>();
    return world && world->HasNavMesh();
}

}  // namespace bc
