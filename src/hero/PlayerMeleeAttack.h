#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <vector>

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

    /// What arming the hero wires: his attack module and his mover.
    struct Config {
        PlayerAttackModule* attackModule = nullptr;
        PlayerMover* playerMovement = nullptr;
        float attackRange = 3.0f;
    };
    /// Called once when the hero is armed.
    void Configure(const Config& config);

    float AttackRange() const { return _attackRange; }
    /// A weapon touches `enemyToDamage`: hurts it when not paused, allowed to attack, standing,
    /// inside a swing's damaging window, and not hurt by this swing yet. True when it did.
    bool Attack(EnemyBase* enemyToDamage);
    /// Whether the swing routine runs (its handle is held).
    bool IsAttacking() const { return static_cast<bool>(_attackRoutine); }

    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    Routine AttackRoutine();
    void StopAttackRoutine();

    PlayerAttackModule* _playerAttackModule = nullptr;
    PlayerMover* _playerMovement = nullptr;
    float _attackRange = 3.0f;
    RoutineHandle _attackRoutine;
    PlayerStats* _playerStats = nullptr;
    // The enemies the swing whose window is numbered `_hurtWindow` has hurt.
    int _hurtWindow = -1;
    std::vector<Ref<EnemyBase>> _hurtThisSwing;
};

}  // namespace bc
