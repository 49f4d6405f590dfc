#pragma once

#include "enemies/Facing.h"
#include "hero/IDamageable.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace bc {

class EnemyBase;

/// An enemy's fight: picks the nearest thing it can hit (a minion nearer than the hero, else the
/// hero), faces it, swings every 2 s and deals its damage at the swing's hit frame.
class EnemyAttack : public Component {
public:
    static constexpr float AnimationCallDelay = 2.0f;

    /// What the prefab builder wires. `enemyBase` is this enemy's own.
    struct Config {
        EnemyBase* enemyBase = nullptr;
        float damage = 0.0f;
        float attackRange = 4.0f;  ///< a target nearer than this is swung at
    };
    /// Called once by the prefab builder, before the object wakes.
    void Configure(const Config& config);

    IDamageable* TargetToAttack() const { return _targetToAttack.Get(); }
    /// Stores the target; clearing it also forgets the target's transform.
    void SetTargetToAttack(IDamageable* target);
    Transform* TargetToAttackTransform() const { return _targetToAttackTransform.Get(); }
    float AttackRange() const { return _attackRange; }
    void SetAttackRange(float range) { _attackRange = range; }
    float Damage() const { return _damage; }

    void Start() override;
    void Update() override;
    /// Ends the swing series: a disabled attack (the death, the dance) starts no further swing,
    /// although its routine would outlive the disabling until the component is destroyed.
    void OnDisable() override;

protected:
    /// Deals the hit; called at the swing's hit frame.
    virtual void Attack();

    EnemyBase* _enemyBase = nullptr;
    float _damage = 0.0f;

private:
    void FindNearestEnemy();
    void Aim();
    void StopSwinging();
    Routine SwingRoutine();

    float _attackRange = 4.0f;
    Ref<IDamageable> _targetToAttack;
    Ref<Transform> _targetToAttackTransform;
    RoutineHandle _swingRoutine;
    Facing _facing;
};

}  // namespace bc
