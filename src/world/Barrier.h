#pragma once

#include "platform/core/Action.h"
#include "platform/core/Component.h"

#include <vector>

namespace bc {

class Collider;
class EnemySpawnPoint;
class HarvestableUnitBase;
class NavMeshSource;
class ParticleSystem;

/// Blocks a passage of a fight level until the fight in front of it is won: once every listed
/// spawn point has handed out its last enemy and no enemy is left alive, it sinks into the
/// ground and frees the way (its collider and its nav-mesh obstacle go).
class Barrier : public Component {
public:
    /// Raised when the barrier opens.
    Action<Barrier&> Opened;

    /// What the level builder wires. The particles, collider and obstacle are the barrier's own; the
    /// spawn points and deposits are other objects of the level, held as Ref.
    struct Config {
        ParticleSystem* barrierParticles = nullptr;
        Collider* collider = nullptr;
        NavMeshSource* navObstacle = nullptr;
        std::vector<EnemySpawnPoint*> spawnPointsToOpen;
        /// The deposits behind it, where the hero's minions are sent to dig when it opens.
        std::vector<HarvestableUnitBase*> harvestableUnitBases;
    };
    /// Called once by the level builder, before the barrier wakes.
    void Configure(const Config& config);

    bool IsOpened() const { return _isOpened; }
    size_t PointsLeft() const { return _spawnPointsToOpen.size(); }

    void Start() override;

private:
    void DestroyAction(EnemySpawnPoint& point);
    void StartOpeningCheck();
    Routine CheckForOpening();
    void Open();

    ParticleSystem* _barrierParticles = nullptr;
    Collider* _collider = nullptr;
    NavMeshSource* _navObstacle = nullptr;
    std::vector<Ref<EnemySpawnPoint>> _spawnPointsToOpen;
    std::vector<Ref<HarvestableUnitBase>> _harvestableUnitBases;
    bool _isOpened = false;
    bool _hadPoints = false;
    RoutineHandle _checkRoutine;
};

}  // namespace bc
