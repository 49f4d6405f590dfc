#pragma once

#include "platform/core/Component.h"
#include "platform/core/Prefab.h"

namespace bc {

class Collider;
class ParticleSystem;
class SummonedBase;

/// A summoning spot: once armed, the hero standing in its volume for the delay raises one minion
/// there. A spot summons once.
class EnemySummonModule : public Component {
public:
    /// What the level builder wires.
    struct Config {
        Template<SummonedBase> summonedTemplate;
        Collider* collider = nullptr;  ///< the spot's own trigger volume, off until the spot is armed
        float summonDelay = 3.0f;      ///< seconds
        Template<ParticleSystem> summonParticles;
    };
    /// Called once by the level builder, before the object wakes.
    void Configure(const Config& config);

    bool CanSpawn() const { return _canSpawn; }
    /// true also switches the volume on (entries already inside are reported anew).
    void SetCanSpawn(bool value);

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    Routine WaitForSummon();
    void Summon();

    Template<SummonedBase> _summonedTemplate;
    Collider* _collider = nullptr;
    float _summonDelay = 3.0f;
    Template<ParticleSystem> _summonParticles;
    RoutineHandle _summonRoutine;
    bool _canSpawn = false;
};

}  // namespace bc
