#pragma once

#include "platform/core/Component.h"
#include "platform/core/Prefab.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"

#include <cstdint>
#include <vector>

namespace bc {

class CollectableUnitBase;
class Magnet;
class Rigidbody;

/// A fight level's loot table: every death rolls once for a burst of money pieces and once for a
/// magnet. It remembers what it dropped, for the magnets and for clearing the level.
class LevelResourceDropChance : public Component {
public:
    /// The most pieces one death drops, whatever the multiplier says.
    static constexpr int32_t MaxPiecesPerDrop = 1000;
    /// Seconds a money piece lies about before it vanishes.
    static constexpr float PieceLifetime = 60.0f;

    struct Config {
        float moneyDropChance = 0.0f;   ///< 0 to 1
        float magnetDropChance = 0.0f;  ///< 0 to 1
        float moneyMultiply = 1.0f;     ///< pieces per step of the random money factor (0 to 4)
        Template<Rigidbody> moneyTemplate;
        Template<Magnet> magnetTemplate;
    };
    /// Called once by the level builder, before the object wakes.
    void Configure(const Config& config);

    /// The loot roll for one death at `targetPosition`: money first, then a fresh magnet roll.
    void CheckForSpawn(Vector3 targetPosition);
    /// Forgets a collected pickup: a collectable leaves the magnet list, a body the money list.
    void RemoveFromLists(Component& component);
    /// Destroys every drop of this level that still exists and forgets them all.
    void ResetAll();

    /// Every money piece dropped here that still existed when the last drop was added; entries of
    /// pieces destroyed since read as null.
    const std::vector<Ref<Rigidbody>>& SpawnedResources() const { return _spawnedResources; }
    const std::vector<Ref<CollectableUnitBase>>& CollectableUnits() const { return _collectableUnits; }

    /// The piece count for the money factor `k`: `moneyMultiply` × k truncated toward zero,
    /// within 0 and `MaxPiecesPerDrop`.
    int32_t PieceCount(int k) const;

private:
    void SpawnMoneyAndGems(Vector3 position);
    void SpawnMagnet(Vector3 position);
    void SpawnResource(const Template<Rigidbody>& resourceTemplate, Vector3 position, int32_t count);

    float _moneyDropChance = 0.0f;
    float _magnetDropChance = 0.0f;
    float _moneyMultiply = 1.0f;
    Template<Rigidbody> _moneyTemplate;
    Template<Magnet> _magnetTemplate;
    std::vector<Ref<Rigidbody>> _spawnedResources;
    std::vector<Ref<CollectableUnitBase>> _collectableUnits;
};

/// The current level's loot table; null at home or on a level without one.
LevelResourceDropChance* LevelDropTable();

}  // namespace bc
