#pragma once

#include "enemies/Facing.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <memory>
#include <unordered_set>

namespace bc {

class EnemyBase;
class SummonedBase;
struct LifeToken;

/// A minion's fight against the enemy its movement chose: faces it, starts a swing every 2 s
/// while it is within reach, and hurts it at the swing's hit frame.
class SummonedAttack : public Component {
public:
    /// Seconds between the starts of two swings.
    static constexpr float AnimationCallDelay = 2.0f;

    /// What the prefab builder wires. `enemyBase` is the minion's own hub (its animator raises the hits).
    struct Config {
        SummonedBase* enemyBase = nullptr;
        float damage = 0.0f;
        float attackRange = 4.0f;
    };
    /// Called once by the prefab builder, before the object wakes.
    void Configure(const Config& config);

    EnemyBase* TargetToAttack() const { return _targetToAttack.Get(); }
    /// An enemy: starts swinging unless a swing routine runs, listens for its death (once per
    /// enemy, ever), and stops the agent within 0.8 of the reach. Null: stops swinging.
    void SetTargetToAttack(EnemyBase* value);
    float Damage() const { return _damage; }
    void SetDamage(float value) { _damage = value; }
    float AttackRange() const { return _attackRange; }
    void SetAttackRange(float value) { _attackRange = value; }

    void Start() override;
    void Update() override;

protected:
    /// The hit, at the swing's hit frame.
    virtual void Attack();
    /// Deals the damage to `enemy`, and counts the kill when this blow slew it.
    void Hit(EnemyBase& enemy);

    SummonedBase* _enemyBase = nullptr;
    float _damage = 0.0f;

private:
    void OnTargetDied();
    Routine AttackWithDelay();

    float _attackRange = 4.0f;
    // What every frame reads side by side: the target and the facing turned to it.
    Ref<EnemyBase> _targetToAttack;
    Facing _facing;
    RoutineHandle _attackWithDelayRoutine;
    // Enemies this minion listens to, by their liveness token: looked up for each new target. The
    // tokens are held, so a dead enemy's slot can never be taken for another's; dead ones are
    // pruned as the set grows.
    std::unordered_set<std::shared_ptr<LifeToken>> _registered;
    size_t _pruneAt = 32;
};

}  // namespace bc
