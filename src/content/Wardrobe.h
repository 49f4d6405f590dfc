#pragma once

namespace bc {
class CanvasesManager;
class Player;
class Scene;
class Transform;
class VirtualCamera;
}  // namespace bc

namespace bc::content {

/// Where the wardrobe corner lies: off the home land, where nobody walks.
inline constexpr float WardrobeCornerX = 90.0f;

/// The wardrobe: its corner with the chest and a camera, the window of item cards (every slot in
/// two or three tiers, the weapons and the bow) above the HUD and below the lose window, the
/// equipment manager wired to `hero`'s attach points, the trip, and a HUD button that opens it.
/// Build after the hero, the HUD `hud` and the levels, whose `wardrobeCamera` it places at the
/// corner and whose `canvases` open and close its window.
void BuildWardrobe(Scene& scene, Player& hero, Transform& hud, VirtualCamera& wardrobeCamera, CanvasesManager& canvases);

}  // namespace bc::content
