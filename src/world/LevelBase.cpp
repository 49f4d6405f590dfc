#include "world/LevelBase.h"

#include "enemies/EnemySpawnPoint.h"

namespace bc {

void LevelBase::Configure(Setup setup) {
    _playerSpawnPlace = setup.playerSpawnPlace;
    _levelResourceDropChance = setup.resourceDropChance;
    _difficultyModifier = setup.difficultyModifier;
    _enemySpawnPoints.clear();
    for (EnemySpawnPoint* p : setup.enemySpawnPoints) _enemySpawnPoints.emplace_back(p);
}

}  // namespace bc
