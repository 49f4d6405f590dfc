#pragma once

#include "platform/core/Scene.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

#include <vector>

namespace bc {
class Barrier;
class CorridorLevel;
class EnemySpawnPoint;
class ExitPortal;
class HarvestableUnitBase;
class PlayerWaitArea;
class PortalBase;
class PortalToArena;
class Transform;
}  // namespace bc

// The pieces that take the hero through a pass: home-land portals and their construction sites,
// wait-area rings, the barriers of the corridors and their exit portals.
namespace bc::content {

/// A wait area at `localPosition` under `parent`: a flat translucent disc of `radius` with a ring
/// on its rim that fills clockwise as the timer runs.
PlayerWaitArea& WaitAreaRing(Scene& scene, Transform* parent, Vector3 localPosition, float radius, float totalTime,
                             Color color);

/// The exit portal at the far end of a corridor: an arch with a swirl and its wait area in front.
ExitPortal& BuildExitPortal(Scene& scene, Transform* level, Vector3 localPosition);

/// A bone fence across a corridor of `width` at `localPosition`: it opens when `points` ran
/// out and every enemy is dead, and then sends the hero's minions to `deposits`.
Barrier& BuildBarrier(Scene& scene, Transform* level, Vector3 localPosition, float width,
                      std::vector<EnemySpawnPoint*> points, std::vector<HarvestableUnitBase*> deposits);

/// The home land's construction sites under `land` in their building order, each building a portal
/// to the next corridor of `corridors` (the first site is free), and the order that opens them.
/// Returns the portals, in the sites' order.
std::vector<PortalBase*> BuildHomeSites(Scene& scene, Transform& land, const std::vector<CorridorLevel*>& corridors);

/// Prices of the home land's sites, in building order.
std::vector<int> HomeSitePrices();

}  // namespace bc::content
