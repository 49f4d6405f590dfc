#pragma once

// The game's physics layers and which of them never meet. Every scene builder applies the
// matrix first; the engine keeps it across scene loads.
namespace bc::content {

namespace layers {
/// Enemies and minions: kinematic bodies with a capsule, moved by their agents.
inline constexpr int Units = 0;
/// Money pieces and the other pickups the hero's taker collects.
inline constexpr int Pickups = 6;
/// What enemies wear and hold, also once dropped (weapons, helmets).
inline constexpr int LooseGear = 7;
/// Arena chunks; ray casts for them use the mask 1 << 8.
inline constexpr int Chunks = 8;
/// The hero's character controller.
inline constexpr int Hero = 9;
/// The hero's pickup trigger: it meets pickups only.
inline constexpr int PickupTrigger = 10;
/// Solid scenery that stops missiles.
inline constexpr int Obstacles = 11;
/// The walkable ground, on which pickups land.
inline constexpr int Ground = 12;
/// Deposit volumes: they meet the hero and the units' bodies (minions' detectors find them
/// without the physics world).
inline constexpr int Deposits = 14;
/// The pieces of a burst body: they fall on the ground and scenery and meet nobody.
inline constexpr int BodyPieces = 15;
/// Spawn points' volumes: they wait for the hero alone, so the units crowding through them
/// make no pairs.
inline constexpr int SpawnVolumes = 16;
/// Pickups that act when the hero touches them (magnets): they meet the hero only.
inline constexpr int Collectables = 17;
/// Arena chunks' edge and corner volumes: they wait for the hero alone.
inline constexpr int ChunkTriggers = 18;
/// The hero's large arena volume: what leaves it is far behind him. It meets chunks, units,
/// pickups and loose gear.
inline constexpr int FarBehind = 19;
}  // namespace layers

/// Sets the game's collision matrix on the current engine's physics (idempotent).
void ApplyLayerMatrix();

}  // namespace bc::content
