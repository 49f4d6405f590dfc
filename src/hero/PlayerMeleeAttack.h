#pragma once

#include "platform/core/Component.h"

namespace bc {

class EnemyBase;
class PlayerAttackModule;
class PlayerMover;
class PlayerStats;

/// The hero's melee mode: keeps the nearest enemy in reach as his target and, while he stands,
/// starts a swing every 2 s. The weapon's contacts deal the damage while a swing's window is open.
class PlayerMeleeAttack : public Component {
public:
    static constexpr float AnimationCallDelay = 2.0f;

    void Configure(PlayerAttackModule* attackModule, PlayerMover* playerMovement, float attackRange = 3.0f);

    float AttackRange() const { return _attackRange; }
    /// A weapon touched `enemyToDamage`: hurts it when not paused, allowed to attack, standing and
    /// inside a swing's damaging window.
    void Attack(EnemyBase* enemyToDamage);
    /// Whether the swing routine runs (its handle is held).
    bool IsAttacking() const { return static_cast<bool>(_attackRoutine); }

    void Start() override;
    void Update() override;

private:
    Routine AttackRoutine();
    void StopAttackRoutine();

    PlayerAttackModule* _playerAttackModule = nullptr;
    PlayerMover* _playerMovement = nullptr;
    float _attackRange = 3.0f;
    RoutineHandle _attackRoutine;
    PlayerStats* _playerStats = nullptr;
};

}  // namespace bc
