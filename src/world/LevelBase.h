#pragma once

#include "platform/core/Component.h"

#include <vector>

namespace bc {

class EnemySpawnPoint;
class LevelResourceDropChance;

/// A level of the game scene: where the hero is put, which spawn points belong to it and which
/// loot table it uses. Base of the home land, the corridors and the arenas.
class LevelBase : public Component {
public:
    /// What the level builder wires.
    struct Config {
        Transform* playerSpawnPlace = nullptr;
        LevelResourceDropChance* resourceDropChance = nullptr;
        float difficultyModifier = 1.0f;
        std::vector<EnemySpawnPoint*> enemySpawnPoints;
    };
    /// Called once by the level builder, before the object wakes.
    void Configure(const Config& config);

    Transform* PlayerSpawnPlace() const { return _playerSpawnPlace; }
    LevelResourceDropChance* ResourceDropChance() const { return _levelResourceDropChance; }
    float DifficultyModifier() const { return _difficultyModifier; }
    /// Spawn points destroy themselves once their stock runs out: entries may read as null.
    const std::vector<Ref<EnemySpawnPoint>>& EnemySpawnPoints() const { return _enemySpawnPoints; }

private:
    Transform* _playerSpawnPlace = nullptr;
    LevelResourceDropChance* _levelResourceDropChance = nullptr;
    float _difficultyModifier = 1.0f;
    std::vector<Ref<EnemySpawnPoint>> _enemySpawnPoints;
};

}  // namespace bc
