#pragma once

#include "enemies/UnitGrid.h"
#include "platform/core/Singleton.h"

#include <cstdint>
#include <vector>

namespace bc {

class EnemyBase;
class EnemySpawnPoint;

/// Creates enemies for the spawn points up to a cap, and keeps the list of living enemies that
/// the hero, the minions and the level query.
class EnemySpawner : public Singleton<EnemySpawner> {
public:
    int32_t MaxEnemyCount() const { return _maxEnemyCount; }
    void SetMaxEnemyCount(int32_t count) { _maxEnemyCount = count; }

    /// Arms a fight level's spawn points (its `EnemySpawnPoints`, in order): the hero entering
    /// one asks this spawner for enemies. Nothing is ever unsubscribed (the scene reload does it).
    void SetNewSpawnSettings(const std::vector<EnemySpawnPoint*>& enemySpawnPoints);

    /// Every living enemy in creation order; the list itself, not a copy.
    const std::vector<Ref<EnemyBase>>& GetCreatedEnemiesList() const { return _createdEnemies; }

    /// The nearest living enemy within `attackRange` (<=), ties to the earlier (older) one; null
    /// when none. Answered from a grid rebuilt at most once per frame, exactly as the list walk.
    EnemyBase* FindNearestEnemy(Vector3 position, float attackRange);
    /// The same answer by walking the list (the reference the grid is checked against).
    EnemyBase* FindNearestEnemyLinear(Vector3 position, float attackRange) const;
    /// A new list of the living enemies within `radius` (<=), in list order.
    std::vector<EnemyBase*> ReturnEnemiesNearPoint(Vector3 pos, float radius) const;
    /// Takes a dead or removed enemy off the list and out of every attacker's aim.
    void RemoveDestroyedEnemy(EnemyBase& enemyBase);
    /// How many enemies have left the list this scene (the kills of a run summary).
    int KilledCount() const { return _killedCount; }
    /// The hero is defeated: every living enemy loses its attack and movement, drops its weapon
    /// and dances. They stay in the list.
    void StartDancing();
    /// Call after moving living enemies by hand outside the agents' step (tests, teleports), so
    /// the next query sees the new places.
    void MarkPositionsChanged() { _gridDirty = true; }

private:
    void SpawnEnemies(EnemySpawnPoint& spawnPoint, int count);
    void RefreshGrid();

    std::vector<Ref<EnemyBase>> _createdEnemies;
    int32_t _maxEnemyCount = 1;
    int _killedCount = 0;

    // The grid snapshot of `_createdEnemies`; rebuilt on the first query after the list changed
    // or after the agents moved (once per frame in play). Every change to the list sets
    // `_gridDirty`: the grid names enemies by their list index.
    UnitGrid _grid;
    /// Index into `_createdEnemies` of each grid entry (the list is unchanged while the grid holds).
    std::vector<uint32_t> _gridListIndex;
    std::vector<Vector3> _gridPositions;
    /// The transform of each living entry of `_createdEnemies` (by list index) when the list last changed.
    std::vector<Transform*> _listTransforms;
    uint64_t _gridEpoch = UINT64_MAX;
    bool _gridDirty = true;
    const uint64_t* _movementEpoch = nullptr;
};

}  // namespace bc
