#pragma once

#include "platform/core/Scene.h"

namespace bc {
class Player;
}  // namespace bc

namespace bc::content {

/// A development arena: open ground, spawn points around the hero stocked with every enemy
/// kind, the spawner armed, the hero with a scythe, the follow camera and the HUD. Returns the hero.
Player& BuildFightScene(Scene& scene);

/// Puts `count` enemies of mixed kinds on a ring of `radius` around the hero at once (through
/// spawn points, as play does), for stress runs and benchmarks; returns how many live.
int PopulateFight(int count, float radius);

}  // namespace bc::content
