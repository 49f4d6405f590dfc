#pragma once

#include "platform/core/Prefab.h"
#include "platform/core/Singleton.h"

namespace bc {

class CorridorLevel;
class HomeLand;
class LevelBase;
class ParticleSystem;

/// Moves the hero into a fight level and brings him home (which reloads the game scene).
class LevelSwitcherManager : public Singleton<LevelSwitcherManager> {
public:
    /// `teleportParticles`: the effect played at the hero whenever he arrives in a fight level.
    void Configure(HomeLand* homeLand, Template<ParticleSystem> teleportParticles);

    /// The level the hero fights in; null in the home land (and after every scene load).
    LevelBase* CurrentLevel() const { return _currentLevel.Get(); }
    void SetCurrentLevel(LevelBase* level) { _currentLevel = level; }

    /// Enters a fight level: the hero is put at its spawn place, its spawn points are armed, the
    /// health bar shows, health is refilled, the vignette closes in, his weapon is checked and
    /// the teleport effect plays.
    void ChangeCurrentLevel(CorridorLevel& target);
    /// Leaves the fight (also from the lose window): resets the hero at home, clears the current
    /// level, lifts the pause and reloads the game scene on a following frame.
    void ChangeLevelToHome();

private:
    void ResetAllValues();
    void SpawnTeleportParticles();

    HomeLand* _homeLand = nullptr;
    Template<ParticleSystem> _teleportParticles;
    Ref<LevelBase> _currentLevel;
};

}  // namespace bc
