#include "enemies/EnemyAgentMover.h"

#include "enemies/EnemyAnimatorBase.h"
#include "enemies/EnemyAttack.h"
#include "enemies/EnemyBase.h"
#include "enemies/EnemySpawner.h"
#include "hero/PauseManager.h"
#include "hero/Player.h"
#include "necromancy/PlayerSummonedManager.h"
#include "necromancy/SummonedBase.h"
#include "platform/math/SameBits.h"
#include "platform/nav/NavMeshAgent.h"

namespace bc {

void EnemyAgentMover::Configure(const Config& config) {
    _enemyAnimator = config.animator;
    _enemyBase = config.enemyBase;
    _agent.Reset(config.agent);
    _triggerRange = config.triggerRange;
    _maxSpeed = config.maxSpeed;
}

void EnemyAgentMover::Start() {
    _currentMovementSpeed = _maxSpeed;
    FeedAnimatorSpeed(_maxSpeed);
    NavMeshAgent* agent = _agent.Get();
    if (agent && _enemyBase && _enemyBase->AttackModule())
        agent->SetStoppingDistance(_enemyBase->AttackModule()->AttackRange());
}

void EnemyAgentMover::Update() {
    if (PauseManager::IsPaused) return;

    const Vector3 self = GetTransform().Position();
    Transform& hero = Player::Instance().GetTransform();
    const float heroDistance = Vector3::Distance(hero.Position(), self);

    // Leash: a minion that ran beyond the notice range hands the enemy back to the hero.
    if (Transform* target = _target.Get(); target && target != &hero) {
        if (Vector3::Distance(target->Position(), self) > _triggerRange) Chase(hero);
    }

    FindNearestEnemy(self, hero, heroDistance);

    NavMeshAgent* agent = _agent.Get();
    if (_enemyAnimator) FeedAnimatorSpeed(agent ? agent->Velocity().Magnitude() : 0.0f);
    if (agent) agent->SetSpeed(heroDistance >= CatchUpDistance ? _currentMovementSpeed * 2.0f : _currentMovementSpeed);

    Move();
}

void EnemyAgentMover::FeedAnimatorSpeed(float speed) {
    // The animator ignores a speed equal (bit for bit) to the one it holds, and this mover is the
    // only one to set it: most frames the walking speed is the last one handed over.
    if (!_enemyAnimator || (_animatorSpeedSent && SameBits(speed, _animatorSpeed))) return;
    _enemyAnimator->SetSpeed(speed);
    _animatorSpeed = speed;
    _animatorSpeedSent = true;
}

void EnemyAgentMover::FindNearestEnemy(Vector3 self, Transform& hero, float heroDistance) {
    PlayerSummonedManager* roster = Player::Instance().PlayerSummonedManager();
    if (SummonedBase* summoned = roster ? roster->FindNearestSummon(self, _triggerRange) : nullptr) {
        if (Vector3::Distance(summoned->GetTransform().Position(), self) < heroDistance) {
            Chase(summoned->GetTransform());
            return;
        }
    }
    if (heroDistance <= _triggerRange) Chase(hero);
}

void EnemyAgentMover::Chase(Transform& target) {
    // Mostly the one it chased last frame: keep the reference rather than take it anew.
    if (_target.Get() != &target) _target.Reset(&target);
}

void EnemyAgentMover::Move() {
    Transform* target = _target.Get();
    NavMeshAgent* agent = _agent.Get();
    if (target && _isMoving && agent) _destination.Send(*agent, target->Position());
}

}  // namespace bc
