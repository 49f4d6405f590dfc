/*
 * Each unpaused frame drops a target that is gone or out of range, then either searches for a new
 * one or turns towards the one held. A successful search starts a coroutine that only triggers
 * swing animations. Damage arrives separately, through the animator's OnAttack event that Start
 * subscribes to.
 */
#include "enemies/EnemyAttack.h"

#include "enemies/EnemyAnimatorBase.h"
#include "enemies/EnemyBase.h"
#include "enemies/EnemySpawner.h"
#include "hero/PauseManager.h"
#include "hero/Player.h"
#include "hero/PlayerStats.h"
#include "necromancy/PlayerSummonedManager.h"
#include "necromancy/SummonedBase.h"

namespace bc {

void EnemyAttack::Configure(const Config& config) {
    _enemyBase = config.enemyBase;
    _damage = config.damage;
    _attackRange = config.attackRange;
}

// A non-null target leaves the stored transform untouched, so the caller has to set the matching
// transform right afterwards, as FindNearestEnemy does.
void EnemyAttack::SetTargetToAttack(IDamageable* target) {
    _targetToAttack.Reset(target);
    if (!target) _targetToAttackTransform.Reset();
}

void EnemyAttack::Start() {
    // Virtual: a boss subscribes its own (empty) hit, its damage comes from its weapon.
    if (_enemyBase && _enemyBase->EnemyAnimator())
        _enemyBase->EnemyAnimator()->OnAttack.Add(*this, [this] { Attack(); });
}

void EnemyAttack::Update() {
    if (PauseManager::IsPaused) return;

    if (_targetToAttack) {
        Transform* t = _targetToAttackTransform.Get();
        // A target exactly at the range is kept: with a range of 4, a distance of 4.0 stays and
        // 4.1 is dropped. Both references are cleared, so the search below runs in this same
        // frame.
        if (!t || Vector3::Distance(GetTransform().Position(), t->Position()) > _attackRange) {
            _targetToAttack.Reset();
            _targetToAttackTransform.Reset();
            StopSwinging();
        }
    }

    if (!_targetToAttackTransform)
        FindNearestEnemy();
    else
        Aim();
}

void EnemyAttack::OnDisable() { StopSwinging(); }

void EnemyAttack::FindNearestEnemy() {
    const Vector3 self = GetTransform().Position();
    Player& player = Player::Instance();
    const float heroDistance = Vector3::Distance(player.GetTransform().Position(), self);

    PlayerSummonedManager* roster = player.PlayerSummonedManager();
    SummonedBase* summoned = roster ? roster->FindNearestSummon(self, _attackRange) : nullptr;
    // The comparison is strict, so at equal distances the hero is preferred over the minion.
    if (summoned && Vector3::Distance(summoned->GetTransform().Position(), self) < heroDistance) {
        SetTargetToAttack(summoned);
        _targetToAttackTransform.Reset(&summoned->GetTransform());
    } else if (heroDistance <= _attackRange && player.Stats()) {
        SetTargetToAttack(player.Stats());
        _targetToAttackTransform.Reset(&player.GetTransform());
    } else {
        StopSwinging();
        SetTargetToAttack(nullptr);
        // Reached on every unpaused frame with nobody in reach, and each call draws one random
        // number inside MeleeAttack.
        if (_enemyBase && _enemyBase->EnemyAnimator()) _enemyBase->EnemyAnimator()->MeleeAttack(false);
        return;
    }
    // A series still waiting out its delay is kept and simply goes on with the new target.
    if (!_swingRoutine) _swingRoutine = StartRoutine(SwingRoutine());
}

void EnemyAttack::Aim() {
    Transform* target = _targetToAttackTransform.Get();
    if (!target || !_enemyBase) return;
    const Vector3 to = target->Position();
    // Uses the enemy's own height, so a target standing higher or lower does not tilt the body.
    _facing.Face(_enemyBase->GetTransform(), {to.x, GetTransform().Position().y, to.z});
}

void EnemyAttack::StopSwinging() {
    if (_swingRoutine) StopRoutine(_swingRoutine);
    _swingRoutine.Clear();
}

Routine EnemyAttack::SwingRoutine() {
    const WaitSeconds delay(AnimationCallDelay);
    while (true) {
        EnemyAnimatorBase* animator = _enemyBase ? _enemyBase->EnemyAnimator() : nullptr;
        // Checked only between delays, so a target cleared from outside can go unnoticed here
        // until the current wait ends.
        if (!_targetToAttack) {
            if (animator) animator->MeleeAttack(false);
            // Cleared here as well: a target dropped from outside (the minion roster) ends the
            // routine without the frame step knowing, and a stale handle would block every later
            // swing of this enemy.
            _swingRoutine.Clear();
            co_return;
        }
        if (animator) animator->MeleeAttack(true);
        co_await delay;
    }
}

void EnemyAttack::Attack() {
    // Disabled by the death: a swing already under way lands on nobody.
    if (PauseManager::IsPaused || !Enabled()) return;
    // The target is read at the hit frame, so one picked after the swing began takes the damage.
    if (IDamageable* target = _targetToAttack.Get()) target->TakeDamage(_damage);
}

}  // namespace bc
