/*
 * Runs a minion's fight as a loop between a routine and the animation. The mover passes in the
 * enemy it found through SetTargetToAttack, which keeps one AttackWithDelay routine going; the
 * routine switches on a swing, and the clip's hit event comes back through OnAttack to Attack and
 * Hit. They share _targetToAttack, so once it is cleared the turning and the hits stop, and the
 * routine ends at its next wake.
 */
#include "necromancy/SummonedAttack.h"

#include "enemies/EnemyBase.h"
#include "hero/PauseManager.h"
#include "hero/Player.h"
#include "necromancy/PlayerSummonedManager.h"
#include "necromancy/SummonedAgentMover.h"
#include "necromancy/SummonedAnimator.h"
#include "necromancy/SummonedBase.h"
#include "platform/core/Time.h"
#include "platform/nav/NavMeshAgent.h"

#include <algorithm>

namespace bc {

void SummonedAttack::Configure(const Config& config) {
    _enemyBase = config.enemyBase;
    _damage = config.damage;
    _attackRange = config.attackRange;
}

void SummonedAttack::Start() {
    // Virtual: a boss minion subscribes its own (empty) hit.
    if (_enemyBase && _enemyBase->EnemyAnimator()) _enemyBase->EnemyAnimator()->OnAttack.Add(*this, [this] { Attack(); });
}

void SummonedAttack::SetTargetToAttack(EnemyBase* value) {
    // The search hands the same enemy again every frame of a chase: it is registered already.
    const bool again = value && _targetToAttack.Get() == value;
    if (!again) _targetToAttack.Reset(value);
    if (value) {
        if (!_attackWithDelayRoutine.IsRunning()) _attackWithDelayRoutine = StartRoutine(AttackWithDelay());
        if (!again && _registered.insert(value->Token()).second) {
            // The callback stays registered on every enemy this minion ever targeted: any of them
            // dying clears the current target, and the next frame's search picks again.
            value->IsDead.Add(*this, [this] { OnTargetDied(); });
            // Pruning waits for a threshold so that the whole set is not scanned for each new
            // enemy. With 20 living enemies left of 32 the next scan comes at 40; with 10 left it
            // stays at 32.
            if (_registered.size() >= _pruneAt) {
                std::erase_if(_registered, [](const std::shared_ptr<LifeToken>& t) { return !t->alive; });
                _pruneAt = std::max<size_t>(32, _registered.size() * 2);
            }
        }
        // Stopping at 0.8 of the reach (3.2 for a reach of 4) leaves a margin, so the routine's
        // distance test still passes when the agent halts a little early or the enemy shifts.
        if (SummonedAgentMover* mover = _enemyBase ? _enemyBase->AgentMover() : nullptr)
            if (NavMeshAgent* agent = mover->Agent()) agent->SetStoppingDistance(_attackRange * 0.8f);
        return;
    }
    if (_attackWithDelayRoutine) StopRoutine(_attackWithDelayRoutine);
    _attackWithDelayRoutine.Clear();
    if (_enemyBase && _enemyBase->EnemyAnimator()) _enemyBase->EnemyAnimator()->MeleeAttack(false);
}

// The swing routine is not stopped here: it finds the target gone at its next wake, or carries on
// with a new one set before then. The mover's attack target must be cleared too, because the mover
// neither wanders nor returns to the hero while it has one.
void SummonedAttack::OnTargetDied() {
    _targetToAttack.Reset();
    if (SummonedAgentMover* mover = _enemyBase ? _enemyBase->AgentMover() : nullptr) {
        mover->SetTarget(nullptr);
        mover->SetAttackTarget(nullptr);
    }
}

Routine SummonedAttack::AttackWithDelay() {
    const WaitSeconds swingDelay(AnimationCallDelay);
    const WaitSeconds frame(Time::DeltaTime());
    while (true) {
        SummonedAnimator* animator = _enemyBase ? _enemyBase->EnemyAnimator() : nullptr;
        // Read anew after each wait, since the enemy may have died or been replaced meanwhile.
        EnemyBase* target = _targetToAttack.Get();
        if (!target) {
            if (animator) animator->MeleeAttack(false);
            _attackWithDelayRoutine.Clear();
            co_return;
        }
        if (Vector3::Distance(GetTransform().Position(), target->GetTransform().Position()) <= _attackRange) {
            if (animator) animator->MeleeAttack(true);
            // Drops the speed left over from the approach, so the minion does not slide on as the
            // swing starts.
            if (SummonedAgentMover* mover = _enemyBase ? _enemyBase->AgentMover() : nullptr)
                if (NavMeshAgent* agent = mover->Agent()) agent->SetVelocity({});
            co_await swingDelay;
        } else {
            co_await frame;
        }
    }
}

void SummonedAttack::Update() {
    if (PauseManager::IsPaused || !_enemyBase) return;
    EnemyBase* target = _targetToAttack.Get();
    if (!target) return;
    const Vector3 to = target->GetTransform().Position();
    // The target's height is replaced by the minion's own, which keeps the turn level on slopes.
    _facing.Face(_enemyBase->GetTransform(), {to.x, GetTransform().Position().y, to.z});
}

void SummonedAttack::Attack() {
    if (PauseManager::IsPaused) return;
    // The blow lands on whichever enemy is the target at the hit frame, and the distance is not
    // measured again.
    if (EnemyBase* target = _targetToAttack.Get()) Hit(*target);
}

void SummonedAttack::Hit(EnemyBase& enemy) {
    // Only the blow that changes HasDied from false to true counts as a kill, so several minions
    // striking one enemy do not count it twice.
    const bool wasAlive = !enemy.HasDied();
    enemy.TakeDamage(_damage);
    if (wasAlive && enemy.HasDied())
        if (PlayerSummonedManager* roster = Player::Instance().PlayerSummonedManager()) roster->CountKill();
}

}  // namespace bc
