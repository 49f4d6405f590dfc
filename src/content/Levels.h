#pragma once

#include "platform/core/Scene.h"

#include <string>

namespace bc::content {

/// Name of the first corridor level's object (also what `--level` takes).
inline constexpr const char* FirstCorridorName = "corridor-1";
inline constexpr const char* SecondCorridorName = "corridor-2";
inline constexpr const char* ThirdCorridorName = "corridor-3";

/// The levels and screens of the game scene, built after its home land, hero, HUD and follow
/// camera: the home land's level record, the first corridor far to the east, the level switcher,
/// scene loader, canvases and camera managers, the lose window and the fight vignette.
/// Looks up the home land ("HomeLand"), the HUD ("HUD") and the play camera ("HeroCamera") by name.
void BuildLevels(Scene& scene);

/// Enters the fight level named `name` at once, as a portal would. False when the scene has no
/// such corridor.
bool EnterLevel(const std::string& name);

}  // namespace bc::content
