#pragma once

#include "platform/core/Prefab.h"
#include "platform/math/Vector3.h"

namespace bc {
class HarvestableUnitBase;
class LevelResourceDropChance;
class Magnet;
class Player;
class PlayerBackpack;
class PlayerHarvestModule;
class ResourceUnit;
class Rigidbody;
class Scene;
class Transform;
}  // namespace bc

// What the hero digs and picks up: the pickups, the deposits and a level's loot table, and the
// hero's parts that collect them.
namespace bc::content {

/// A coin thrown out by a deposit: on the money layer, so it counts one money when taken; spins
/// once it lands.
Template<ResourceUnit> CoinPickupPrefab();
/// One money piece of a slain enemy's loot: a heavy little coin that tumbles where the burst throws it.
Template<Rigidbody> MoneyPiecePrefab();
/// A horseshoe magnet hovering over the floor; the hero takes it by walking into it.
Template<Magnet> MagnetPrefab();

enum class DepositKind { GoldRock, GemRock };
/// Deposit sizes: parts in the stack, and the scale of the whole.
enum class DepositSize { Small, Medium, Large };
/// A rock of stacked parts with dig spots around it, its origin on the ground.
Template<HarvestableUnitBase> DepositPrefab(DepositKind kind, DepositSize size);
/// Places a deposit in the scene under `parent`, at a local position and turn.
HarvestableUnitBase& PlaceDeposit(Transform* parent, DepositKind kind, DepositSize size, Vector3 localPosition,
                                  float yawDegrees = 0.0f);

/// The hero's digging and collecting parts: the pickaxes in his hand and on his back, the
/// harvest module and backpack, and the pickup trigger. Called by the hero prefab's builder.
struct HeroResourceParts {
    PlayerHarvestModule* harvestModule = nullptr;
    PlayerBackpack* backpack = nullptr;
};
HeroResourceParts AddHeroResourceParts(GameObject& heroRoot, Player& player);

/// A loot table on `levelRoot` that pays well: most deaths drop coins, a few a magnet.
LevelResourceDropChance& AddLevelLootTable(GameObject& levelRoot, float moneyDropChance, float magnetDropChance,
                                           float moneyMultiply);

}  // namespace bc::content
