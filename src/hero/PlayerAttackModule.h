#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"

namespace bc {

class AttackRadius;
class EnemyBase;
class Player;
class PlayerMeleeAttack;
class PlayerRangeAttack;

/// The hero's combat hub: the current target, the damage per hit, melee or bow mode, and the aim
/// direction that the bow follows.
class PlayerAttackModule : public Component {
public:
    struct Config {
        PlayerMeleeAttack* meleeAttack = nullptr;
        /// Optional: a hero without a bow attack fights in melee only.
        PlayerRangeAttack* rangeAttack = nullptr;
        Player* player = nullptr;
        AttackRadius* attackRadius = nullptr;
        /// A child whose forward axis follows the aim.
        Transform* aimObject = nullptr;
        float attackRate = 1.0f;
        /// Master switch: when false the hero neither hurts enemies nor aims.
        bool canAttack = true;
        float defaultDamage = 10.0f;
    };
    /// Called once when the hero is armed.
    void Configure(const Config& config);

    EnemyBase* TargetEnemy() const { return _targetEnemy.Get(); }
    /// Stores the target; the reach disc fades in when it is cleared and out when one is set.
    void SetTargetEnemy(EnemyBase* target);
    float Damage() const { return _damage; }
    void SetDamage(float damage) { _damage = damage; }
    float DefaultDamage() const { return _defaultDamage; }
    bool CanAttack() const { return _canAttack; }
    void SetCanAttack(bool canAttack) { _canAttack = canAttack; }
    /// Exposed for the wardrobe; the melee cadence is fixed and does not read it.
    float AttackRate() const { return _attackRate; }
    void SetAttackRate(float rate) { _attackRate = rate; }
    PlayerMeleeAttack* MeleeAttack() const { return _playerMeleeAttack; }
    PlayerRangeAttack* RangeAttack() const { return _playerRangeAttack; }
    Transform* AimObject() const { return _aimObject; }

    void SetToMeleeAttack();
    void SetToRangeAttack();
    /// Called every physics step with the hero's forward axis while he has a target, else zero.
    void Aim(Vector3 direction);
    /// Damage back to the default.
    void ResetValues();

    void Start() override;

private:
    void SetRangeAttackEnabled(bool enabled);

    PlayerRangeAttack* _playerRangeAttack = nullptr;
    PlayerMeleeAttack* _playerMeleeAttack = nullptr;
    Player* _player = nullptr;
    AttackRadius* _attackRadius = nullptr;
    float _attackRate = 1.0f;
    bool _canAttack = true;
    float _defaultDamage = 10.0f;
    Ref<EnemyBase> _targetEnemy;
    Transform* _aimObject = nullptr;
    float _damage = 10.0f;
    Vector3 _velocity;
    Vector3 _aimFacing;
};

}  // namespace bc
