#pragma once

#include "platform/core/Prefab.h"
#include "platform/core/Singleton.h"

namespace bc {

class CorridorLevel;
class HomeLand;
class LevelBase;

/// Moves the hero into a fight level and brings him home (which reloads the game scene).
class LevelSwitcherManager : public Singleton<LevelSwitcherManager> {
public:
    void Configure(HomeLand* homeLand, Prefab teleportParticles);

    /// The level the hero fights in; null in the home land.
    LevelBase* CurrentLevel() const { return _currentLevel.Get(); }
    void SetCurrentLevel(LevelBase* level) { _currentLevel = level; }

    /// Enters a fight level: the hero is put at its spawn place, its spawn points are armed, the
    /// health bar shows, health is refilled, the vignette closes in, and he gets a weapon.
    void ChangeCurrentLevel(CorridorLevel& target);
    /// Leaves the fight: saves, resets the hero at home, lifts the pause and reloads the scene
    /// on a following frame.
    void ChangeLevelToHome();

private:
    void ResetAllValues();
    void SpawnTeleportParticles();

    HomeLand* _homeLand = nullptr;
    Prefab _teleportParticles;
    Ref<LevelBase> _currentLevel;
};

}  // namespace bc
