#pragma once

#include "platform/core/Scene.h"

#include <string>

namespace bc {
class CanvasesManager;
class VirtualCamera;
}  // namespace bc

namespace bc::content {

/// Name of the first corridor level's object (also what `--level` takes).
inline constexpr const char* FirstCorridorName = "corridor-1";
inline constexpr const char* SecondCorridorName = "corridor-2";
inline constexpr const char* ThirdCorridorName = "corridor-3";

/// What the game scene built before its levels that the levels wire to.
struct HomeParts {
    GameObject& land;          ///< "HomeLand": carries the home level and its construction sites
    Transform& heroSpawnPlace; ///< where he is put when he comes home
    GameObject& hud;           ///< the in-game HUD, hidden while a window is open
    VirtualCamera& playCamera; ///< the camera that follows him
};

/// What the levels built that the wardrobe, built after them, wires to.
struct LevelParts {
    VirtualCamera& wardrobeCamera; ///< waits at priority 0 until the wardrobe trip raises it
    CanvasesManager& canvases;
};

/// The levels and screens of the game scene, built after its home land, hero, HUD and follow
/// camera: the home land's level record, the corridors far to the east, the level switcher,
/// scene loader, canvases and camera managers, the lose window and the fight vignette.
LevelParts BuildLevels(Scene& scene, const HomeParts& home);

/// Enters the fight level named `name` at once, as a portal would. False when the scene has no
/// such corridor.
bool EnterLevel(const std::string& name);

}  // namespace bc::content
