#pragma once

#include "platform/core/Prefab.h"
#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"

#include <vector>

namespace bc {

class EnemyNecroficationModule;
class ParticleSystem;
class Player;

/// The hero's raising gesture: Space (or the gamepad's south button) raises every module on the
/// ready list at once, after the gesture, the weapon's flash and the rise effect over the hero.
class GlobalNecroficationManager : public Singleton<GlobalNecroficationManager> {
public:
    /// Seconds between the gesture and the raising.
    static constexpr float RiseDelay = 0.3f;

    void SetRiseParticles(Template<ParticleSystem> riseParticles) { _riseParticles = std::move(riseParticles); }

    /// Appends a module unless it is listed. No component calls it; scene bindings may.
    void AddToList(EnemyNecroficationModule& necroficationModule);
    /// Takes a module off the list (a sinking body can no longer be raised); unlisted: nothing.
    void RemoveThis(EnemyNecroficationModule& necroficationModule);
    size_t ReadyCount() const { return _enemiesReadyToNecrofication.size(); }
    /// Starts a raising routine; several may run at once.
    void StartRiseAll();

    void Update() override;

private:
    Routine RiseAll();

    std::vector<Ref<EnemyNecroficationModule>> _enemiesReadyToNecrofication;
    Template<ParticleSystem> _riseParticles;
};

}  // namespace bc
