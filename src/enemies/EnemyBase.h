#pragma once

#include "hero/IDamageable.h"
#include "platform/core/Action.h"
#include "platform/core/Component.h"
#include "platform/core/Prefab.h"
#include "platform/core/Ref.h"

#include <functional>

namespace bc {

class EnemyAgentMover;
class EnemyAnimatorBase;
class EnemyAttack;
class EnemyDamageIndication;
class EnemyEquipment;
class EnemyNecroficationModule;
class ParticleSystem;
class ProgressBar;

/// An enemy's hub: health on a bar, damage, and the death sequence that strips the enemy of its
/// moving and attacking parts, leaves the living list, drops loot and hands the body on.
class EnemyBase : public Component, public IDamageable {
public:
    /// Raised once, in the death sequence (minions attacking this enemy listen).
    Action<> IsDead;

    struct Config {
        EnemyAgentMover* agentMover = nullptr;
        EnemyAttack* attackModule = nullptr;
        EnemyAnimatorBase* animator = nullptr;
        EnemyDamageIndication* damageIndication = nullptr;
        /// Turns the body into a minion at death; null for a body that stays dead.
        EnemyNecroficationModule* necroficationModule = nullptr;
        EnemyEquipment* equipment = nullptr;
        Template<ParticleSystem> deadFloorParticles;
        Template<ParticleSystem> deadParticles;
        ProgressBar* healthBar = nullptr;
        float particlesSizeModifier = 1.0f;
        float maxHp = 100.0f;
        /// A child left in the world at death (a helmet).
        Transform* extractWhenDead = nullptr;
    };
    /// Called once by the prefab builder, before the object wakes.
    void Configure(const Config& config);

    /// Lowers health; at 0 or below runs the death sequence, otherwise flashes. A hit after the
    /// death sequence has run (the body can still be touched until it sinks) is ignored.
    void TakeDamage(float damage) override;
    /// Removes the enemy at once: no effects, loot, death notice or rising.
    void ForceKill();
    /// The victory pose after the hero's defeat: drops the weapon and dances.
    void StartDance();

    EnemyAnimatorBase* EnemyAnimator() const { return _enemyAnimator; }
    /// Null once the death sequence or the hero's defeat removed it.
    EnemyAttack* AttackModule() const { return _enemyAttackModule.Get(); }
    /// Null once the death sequence or the hero's defeat removed it.
    EnemyAgentMover* enemyAgentMover() const { return _enemyAgentMover.Get(); }
    /// Null for kinds without a sliced body, and once the module is gone (10 s after the death).
    EnemyNecroficationModule* NecroficationModule() const { return _enemyNecroficationModule.Get(); }
    EnemyEquipment* Equipment() const { return _enemyEquipment; }
    void SetEquipment(EnemyEquipment* equipment) { _enemyEquipment = equipment; }
    float CurrentHp() const { return _currentHp; }
    /// Stores the value and shows it on the health bar (between 0 and the maximum).
    void SetCurrentHp(float value);
    float MaxHp() const { return _maxHp; }
    /// True once the death sequence has run.
    bool HasDied() const { return _hasDied; }

    /// Replaces the loot roll of the death sequence (given the enemy's position at death), which
    /// is otherwise the current level's loot table; nothing drops at home.
    void SetLootRoll(std::function<void(Vector3)> roll) { _lootRoll = std::move(roll); }

    void OnEnable() override;

private:
    void KillIt();
    /// Where a damage number starts.
    Vector3 NumberOrigin() const;
    void SpawnDeadParticles();

    Ref<EnemyAgentMover> _enemyAgentMover;
    Ref<EnemyAttack> _enemyAttackModule;
    EnemyAnimatorBase* _enemyAnimator = nullptr;
    Ref<EnemyDamageIndication> _enemyDamageIndication;
    // Destroyed 10 s after the death while the sinking body still asks for it: held weakly.
    Ref<EnemyNecroficationModule> _enemyNecroficationModule;
    EnemyEquipment* _enemyEquipment = nullptr;
    Template<ParticleSystem> _deadFloorParticles;
    Template<ParticleSystem> _deadParticles;
    Ref<ProgressBar> _healthBar;
    float _particlesSizeModifier = 1.0f;
    float _maxHp = 100.0f;
    Ref<Transform> _extractWhenDead;
    float _currentHp = 0.0f;
    bool _hasDied = false;
    std::function<void(Vector3)> _lootRoll;
};

}  // namespace bc
