#pragma once

#include "enemies/EnemySpawnPrice.h"
#include "platform/core/Action.h"
#include "platform/core/Component.h"

#include <vector>

namespace bc {

class Collider;

/// A place in a fight level with a stock of enemy templates: the hero walking into its volume
/// asks for one or two enemies, then the volume sleeps for a while.
class EnemySpawnPoint : public Component {
public:
    /// Raised when the hero enters the volume, with how many enemies each request asks for.
    Action<EnemySpawnPoint&, int> TriggerAction;
    /// Raised once, when the last template is handed out.
    Action<EnemySpawnPoint&> DestroyAction;

    /// What the level builder wires.
    struct Config {
        Collider* collider = nullptr;  ///< the point's own trigger volume
        float triggerDelay = 1.0f;     ///< seconds it stays off after firing
        std::vector<EnemySpawnPrice> spawnPresetForPoint;
    };
    /// Called once by the level builder, before the object wakes.
    void Configure(const Config& config);

    /// Takes the next template off the front of the stock; an empty template when the stock is
    /// empty. Handing out the last one raises `DestroyAction` and removes this component 0.1 s later.
    Template<EnemyBase> ReturnSpawnTemplate();
    const std::vector<EnemySpawnPrice>& SpawnPreset() const { return _spawnPresetForPoint; }

    void OnTriggerEnter(Collider& other) override;

private:
    int CalcEnemiesCount() const;
    Routine WaitForTrigger();

    float _triggerDelay = 1.0f;
    Collider* _collider = nullptr;
    std::vector<EnemySpawnPrice> _spawnPresetForPoint;
};

}  // namespace bc
