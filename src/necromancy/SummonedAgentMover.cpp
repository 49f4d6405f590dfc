#include "necromancy/SummonedAgentMover.h"

#include "enemies/EnemyBase.h"
#include "enemies/EnemySpawner.h"
#include "hero/PauseManager.h"
#include "hero/Player.h"
#include "necromancy/PlayerSummonedManager.h"
#include "necromancy/SummonedAnimator.h"
#include "necromancy/SummonedAttack.h"
#include "necromancy/SummonedHarvestModule.h"
#include "platform/core/Debug.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/math/SameBits.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "resources/HarvestableUnitBase.h"

namespace bc {

void SummonedAgentMover::Configure(const Config& config) {
    _animator = config.animator;
    _summonedBase = config.summonedBase;
    _attack.Reset(config.attack);
    _agent.Reset(config.agent);
    _maxSpeed = config.maxSpeed;
    _triggerRange = config.triggerRange;
    _returnToPlayerRange = config.returnToPlayerRange;
}

void SummonedAgentMover::SetTarget(Transform* value) {
    if (value != _noPathReported.Get()) _noPathReported.Reset();
    // Set again every frame while chasing: the reference is taken anew only for a new target.
    if (_target.Get() != value) _target.Reset(value);
    if (value) SetIsOnPatrol(false);
}

void SummonedAgentMover::SetAttackTarget(Transform* value) {
    if (_attackTarget.Get() != value) _attackTarget.Reset(value);
    if (value) SetIsOnPatrol(false);
}

void SummonedAgentMover::SetIsOnPatrol(bool value) {
    _isOnPatrol = value;
    // IsRunning: the routine clears its handle when it ends by itself, but a routine cut off by
    // deactivation leaves it behind.
    if (value && !_patrolRoutine.IsRunning()) {
        _patrolRoutine = StartRoutine(Patrol());
    } else if (!value && _patrolRoutine) {
        StopRoutine(_patrolRoutine);
        _patrolRoutine.Clear();
    }
}

void SummonedAgentMover::Start() {
    _harvest.Reset(GetComponent<SummonedHarvestModule>());
    _currentMovementSpeed = _maxSpeed;
    FeedAnimatorSpeed(_maxSpeed);
}

void SummonedAgentMover::FeedAnimatorSpeed(float speed) {
    // The animator ignores a speed equal (bit for bit) to the one it holds, and this mover is the
    // only one to set it: most frames the walking speed is the last one handed over.
    if ((_animatorSpeedSent && SameBits(speed, _animatorSpeed)) || !_animator) return;
    _animator->SetSpeed(speed);
    _animatorSpeed = speed;
    _animatorSpeedSent = true;
}

void SummonedAgentMover::Update() {
    NavMeshAgent* agent = _agent.Get();
    if (!agent || !agent->Enabled() || PauseManager::IsPaused) return;

    FindNearestEnemy();
    FeedAnimatorSpeed(agent->Velocity().Magnitude());

    Player& hero = Player::Instance();
    const float heroDistance = Vector3::Distance(GetTransform().Position(), hero.GetTransform().Position());
    // A minion with a deposit to dig neither wanders nor returns: its digging steers it (asked
    // only when it chases nobody).
    const auto digging = [this] {
        const SummonedHarvestModule* harvest = _harvest.Get();
        return harvest && harvest->HarvestableTarget();
    };
    if (!_attackTarget && !digging()) {
        if (heroDistance >= _returnToPlayerRange) {
            SetTargetToPlayer();
        } else {
            agent->SetSpeed(_currentMovementSpeed);
            SetTarget(nullptr);
            SetIsOnPatrol(true);
        }
    }
    if (_target) Move();

    // How long it has been away from the hero, for the run summary.
    _timeAway = heroDistance >= _returnToPlayerRange ? _timeAway + Time::DeltaTime() : 0.0f;
    if (_timeAway > 0.0f)
        if (PlayerSummonedManager* roster = hero.PlayerSummonedManager()) roster->ReportTimeAway(_timeAway);
}

void SummonedAgentMover::FindNearestEnemy() {
    SummonedAttack* attack = _attack.Get();
    EnemyBase* enemy = EnemySpawner::Instance().FindNearestEnemy(GetTransform().Position(), _triggerRange);
    if (enemy) {
        SetAttackTarget(&enemy->GetTransform());
        ChaseAttackTarget();
        if (attack) attack->SetTargetToAttack(enemy);
    } else if (attack && attack->TargetToAttack()) {
        // The chase goes on (target and attack target stay) until that enemy dies or another one
        // comes within range; only the swinging stops.
        attack->SetTargetToAttack(nullptr);
    }
}

void SummonedAgentMover::ChaseAttackTarget() {
    SetTarget(_attackTarget.Get());
    if (NavMeshAgent* agent = _agent.Get(); agent && _attack)
        agent->SetStoppingDistance(_attack->AttackRange() * 0.8f);
}

void SummonedAgentMover::SetTargetToPlayer() {
    SetTarget(_playerFollowingPoint.Get());
    if (NavMeshAgent* agent = _agent.Get()) agent->SetStoppingDistance(0.0f);
}

void SummonedAgentMover::SetTargetToHarvestableUnit(HarvestableUnitBase* deposit) {
    SummonedHarvestModule* harvest = _harvest.Get();
    Transform* spot = deposit && harvest ? deposit->GetReservedPointForMove(harvest) : nullptr;
    if (!spot) return;
    SetTarget(spot);
    NavMeshAgent* agent = _agent.Get();
    if (!agent) return;
    agent->SetStoppingDistance(0.0f);
    // Asked again every half second while it walks there: say it once per spot, not each time.
    if (!agent->HasPath() && _noPathReported.Get() != spot) {
        _noPathReported.Reset(spot);
        const Transform* parent = spot->Parent();
        const Transform* holder = parent ? parent->Parent() : nullptr;
        Debug::Log("no path from " + GetGameObject().Name() + " to " + (holder ? holder->GetGameObject().Name() : "?") + " " +
                   spot->GetGameObject().Name());
    }
}

void SummonedAgentMover::Move() {
    NavMeshAgent* agent = _agent.Get();
    Transform* target = _target.Get();
    if (!agent || !agent->Enabled() || !target) return;
    // The crowd re-plans only when the destination moved noticeably, so this may run every frame.
    const Vector3 to = target->Position();
    _destination.Send(*agent, {to.x, GetTransform().Position().y, to.z});
}

Routine SummonedAgentMover::Patrol() {
    while (_isOnPatrol) {
        const Vector3 q = GetTransform().Position() + Random::InsideUnitSphere() * PatrolRadius;
        NavMeshHit hit;
        // A failed search gives no destination: the minion keeps its last one.
        if (NavMesh::SamplePosition(q, PatrolRadius, 1, hit))
            if (NavMeshAgent* agent = _agent.Get(); agent && agent->Enabled()) agent->SetDestination(hit.position);
        co_await WaitSeconds(Random::Range(1.0f, 3.0f));
    }
    _patrolRoutine.Clear();
}

}  // namespace bc
