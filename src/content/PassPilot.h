#pragma once

#include "platform/app/App.h"

#include <vector>

// The game's own autopilot: it plays passes of the game scene the way a player would.
namespace bc::content {

/// Steers the hero for one frame of the game scene: at home to the open construction site he can
/// pay for, else into a built portal's wait area; in a corridor to the fights (standing still
/// while an enemy is near, so that his auto-attack and his minions fight), through the barrier to
/// the deposits behind it, and into the exit portal's wait area. Walks by the nav mesh. False
/// when the current scene is not one it plays.
bool DriveAutopilot(double gameSeconds);

/// The run's figures: sites built, levels entered, passes completed (home through an exit portal)
/// and the game seconds the first pass took (-1 until one was completed).
void AppendPassStats(std::vector<StatValue>& out);

}  // namespace bc::content
