/*
 * Registers the obstacle with the NavWorld service on enable and removes it on disable if it still
 * holds a slot; the size setters clamp to at least 0.01 and store without notifying the service.
 */
#include "platform/nav/NavMeshObstacle.h"

#include "platform/core/Engine.h"
#include "platform/nav/NavWorld.h"

#include <algorithm>

namespace bc {

void NavMeshObstacle::SetRadius(float radius) { _radius = std::max(radius, 0.01f); }

void NavMeshObstacle::SetHeight(float height) { _height = std::max(height, 0.01f); }

void NavMeshObstacle::OnEnable() { Engine::Current().GetService<NavWorld>().AddObstacle(*this); }

void NavMeshObstacle::OnDisable() {
    if (NavWorld* world = _slot >= 0 && Engine::HasCurrent() ? Engine::Current().FindService<NavWorld>() : nullptr)
        world->RemoveObstacle(*this);
}

}  // namespace bc
