#pragma once

#include "hero/IDamageable.h"
#include "platform/core/Action.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace bc {

class EnemyDamageIndication;
class NavMeshAgent;
class PlayerSummonedManager;
class ProgressBar;
class SummonedAgentMover;
class SummonedAnimator;
class SummonedAttack;

/// A minion's hub: its health on a bar, the one-second pause after it stands up, and its deaths.
/// Enemies hurt it through `IDamageable` exactly as they hurt the hero.
class SummonedBase : public Component, public IDamageable {
public:
    /// Raised once, when the minion dies (slain or with the hero).
    Action<> IsDead;

    /// What the prefab builder wires; all of them are parts of the minion's own hierarchy.
    struct Config {
        SummonedAgentMover* agentMover = nullptr;
        SummonedAttack* attackModule = nullptr;
        SummonedAnimator* animator = nullptr;
        EnemyDamageIndication* damageIndication = nullptr;
        ProgressBar* healthBar = nullptr;
        float maxHp = 100.0f;
        /// The visible model; necrofication scales it.
        Transform* model = nullptr;
    };
    /// Called once by the prefab builder, before the object wakes.
    void Configure(const Config& config);

    /// Seconds a new minion stands still before it moves, fights or digs.
    static constexpr float StartUpDelay = 1.0f;

    /// Lowers health; at 0 or below the minion dies, otherwise it flashes. Hits after the death
    /// (two lethal blows in one frame, a boss axe still touching) are ignored.
    void TakeDamage(float damage) override;
    /// Takes a follow point from the hero's roster.
    void Initialize();
    /// Removes movement, its agent, attack and hit flash: from now on it neither moves, fights
    /// nor flashes. They stop at once and are destroyed at the end of the frame.
    void DestroyScripts();
    /// The death when the hero dies: as slain, but it stays on the roster and keeps its bar.
    void KillItWhenPlayerIsDead();
    /// Off the roster, and the object destroyed at the end of the frame.
    void ForceKill();

    SummonedAnimator* EnemyAnimator() const { return _enemyAnimator; }
    /// Null once the minion died.
    SummonedAttack* AttackModule() const { return _attackModule.Get(); }
    /// Null once the minion died.
    SummonedAgentMover* AgentMover() const { return _summonedAgentMover.Get(); }
    Transform* Model() const { return _model.Get(); }
    float MaxHp() const { return _maxHp; }
    void SetMaxHp(float value) { _maxHp = value; }
    float CurrentHp() const { return _currentHp; }
    /// Stores the value and shows it on the bar (between 0 and the maximum).
    void SetCurrentHp(float value);
    bool HasDied() const { return _hasDied; }

    void OnEnable() override;

private:
    void KillIt();
    void DieWhereItStands(bool slain);
    Routine EnableScriptsAfterDelay(float delay);
    static PlayerSummonedManager* Roster();

    Ref<SummonedAgentMover> _summonedAgentMover;
    Ref<SummonedAttack> _attackModule;
    SummonedAnimator* _enemyAnimator = nullptr;
    Ref<EnemyDamageIndication> _enemyDamageIndication;
    Ref<ProgressBar> _healthBar;
    Ref<Transform> _model;
    float _maxHp = 100.0f;
    float _currentHp = 0.0f;
    bool _hasDied = false;
};

}  // namespace bc
