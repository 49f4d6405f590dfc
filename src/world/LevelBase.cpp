/*
 * Stores what the level builder wires into a level; spawn points are kept as refs because they can
 * vanish before the level does.
 */
#include "world/LevelBase.h"

#include "enemies/EnemySpawnPoint.h"

namespace bc {

void LevelBase::Configure(const Config& config) {
    _playerSpawnPlace = config.playerSpawnPlace;
    _levelResourceDropChance = config.resourceDropChance;
    _difficultyModifier = config.difficultyModifier;
    _enemySpawnPoints.clear();
    for (EnemySpawnPoint* p : config.enemySpawnPoints) _enemySpawnPoints.emplace_back(p);
}

}  // namespace bc
