/*
 * Holds the hero's target and damage, switches between melee and bow, and turns the aim object. A
 * mode switch changes the animator controller, enables one attack, disables the other and fades
 * the reach disc; setting or clearing the target fades the same disc. Aim keeps its smoothing
 * velocity and last facing between calls.
 */
#include "hero/PlayerAttackModule.h"

#include "enemies/EnemyBase.h"
#include "hero/AttackRadius.h"
#include "hero/Player.h"
#include "hero/PlayerMeleeAttack.h"
#include "hero/PlayerRangeAttack.h"
#include "hero/PlayerStats.h"
#include "hero/UnitAnimator.h"
#include "platform/core/Time.h"

namespace bc {

void PlayerAttackModule::Configure(const Config& config) {
    _playerMeleeAttack = config.meleeAttack;
    _playerRangeAttack = config.rangeAttack;
    _player = config.player;
    _attackRadius = config.attackRadius;
    _aimObject = config.aimObject;
    _attackRate = config.attackRate;
    _canAttack = config.canAttack;
    _defaultDamage = config.defaultDamage;
}

// Overwrites damage set earlier, so upgrades have to be applied after this has run.
void PlayerAttackModule::Start() { _damage = _defaultDamage; }

void PlayerAttackModule::SetTargetEnemy(EnemyBase* target) {
    _targetEnemy.Reset(target);
    if (_attackRadius) _attackRadius->SetAttackRadiusVisibility(target == nullptr);
}

void PlayerAttackModule::SetToRangeAttack() {
    if (_player && _player->UnitAnimator()) _player->UnitAnimator()->SetRangeAnimatorController();
    SetRangeAttackEnabled(true);
    if (_playerMeleeAttack) _playerMeleeAttack->SetEnabled(false);
    if (_attackRadius) _attackRadius->SetAttackRadiusVisibility(true);
}

void PlayerAttackModule::SetToMeleeAttack() {
    if (_player && _player->UnitAnimator()) _player->UnitAnimator()->SetMeleeAnimatorController();
    if (_playerMeleeAttack) _playerMeleeAttack->SetEnabled(true);
    SetRangeAttackEnabled(false);
    if (_attackRadius) _attackRadius->SetAttackRadiusVisibility(false);
}

void PlayerAttackModule::SetRangeAttackEnabled(bool enabled) {
    if (_playerRangeAttack) _playerRangeAttack->SetEnabled(enabled);
}

void PlayerAttackModule::Aim(Vector3 direction) {
    if (_player && _player->Stats() && _player->Stats()->IsDead()) return;
    // With attacking switched off the call still goes on with a zero direction, so the aim holds
    // its last facing instead of turning with the hero.
    if (!_canAttack) direction = Vector3::Zero();
    if (!_aimObject) return;
    const float dt = Time::DeltaTime();
    // Height is dropped from the target direction to keep it level. The frame time is also the
    // smoothing time, so the axis follows closely, with no speed limit.
    const Vector3 forward = Vector3::SmoothDamp(_aimObject->Forward(), {direction.x, 0.0f, direction.z}, _velocity,
                                                dt, dt, INFINITY);
    // Smoothing toward zero only shortens the axis without turning it: the aim then holds the
    // last world facing it was given, also while its parent (the hero) turns.
    const bool towardZero = Vector3{direction.x, 0.0f, direction.z} == Vector3::Zero();
    if (!towardZero && forward.Normalized() != Vector3::Zero()) _aimFacing = forward.Normalized();
    // Written on each call that gets here, even when the facing is unchanged, because the parent
    // may have turned. Until a first direction arrives the facing is zero and gives no rotation to
    // look along.
    if (_aimFacing != Vector3::Zero()) _aimObject->SetRotation(Quaternion::LookRotation(_aimFacing));
}

void PlayerAttackModule::ResetValues() { _damage = _defaultDamage; }

}  // namespace bc
