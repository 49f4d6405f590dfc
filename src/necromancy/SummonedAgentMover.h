#pragma once

#include "enemies/DestinationFeed.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace bc {

class HarvestableUnitBase;
class NavMeshAgent;
class SummonedAnimator;
class SummonedAttack;
class SummonedBase;
class SummonedHarvestModule;

/// Walks a minion over the nav mesh. Each frame, in this order of precedence: it chases the
/// nearest enemy within its notice range (and keeps chasing the one it noticed until it dies),
/// walks back to its follow point once the hero is at or beyond the return range, and otherwise
/// wanders at random near where it stands.
class SummonedAgentMover : public Component {
public:
    struct Config {
        SummonedAnimator* animator = nullptr;
        SummonedBase* summonedBase = nullptr;
        SummonedAttack* attack = nullptr;
        NavMeshAgent* agent = nullptr;
        float maxSpeed = 4.0f;             ///< units per second while wandering (and after)
        float triggerRange = 10.0f;        ///< enemies within it are noticed
        float returnToPlayerRange = 40.0f; ///< at or beyond this distance from the hero it walks back
    };
    /// Called once by the prefab builder, before the object wakes.
    void Configure(const Config& config);

    /// Seconds between two wandering destinations are drawn from [1, 3]; each lies within
    /// this distance of the minion.
    static constexpr float PatrolRadius = 10.0f;

    Transform* PlayerFollowingPoint() const { return _playerFollowingPoint.Get(); }
    void SetPlayerFollowingPoint(Transform* point) { _playerFollowingPoint.Reset(point); }
    NavMeshAgent* Agent() const { return _agent.Get(); }
    Transform* Target() const { return _target.Get(); }
    /// Stores the value; a target ends the wandering.
    void SetTarget(Transform* value);
    Transform* AttackTarget() const { return _attackTarget.Get(); }
    /// Stores the value; a target ends the wandering.
    void SetAttackTarget(Transform* value);
    bool IsOnPatrol() const { return _isOnPatrol; }
    /// true starts the wandering routine unless it runs; false stops it.
    void SetIsOnPatrol(bool value);
    /// Walk to the follow point, stopping on it.
    void SetTargetToPlayer();
    /// Walk to the dig spot this minion holds at `deposit`, stopping on it; nothing without one.
    /// Without a path at the moment it logs "no path from ..." once for that spot, until the
    /// target changes.
    void SetTargetToHarvestableUnit(HarvestableUnitBase* deposit);
    float TriggerRange() const { return _triggerRange; }
    float ReturnToPlayerRange() const { return _returnToPlayerRange; }
    float MaxSpeed() const { return _maxSpeed; }

    void Start() override;
    void Update() override;

private:
    void FindNearestEnemy();
    void ChaseAttackTarget();
    void Move();
    void FeedAnimatorSpeed(float speed);
    Routine Patrol();

    // What a frame of chasing reads comes first, in the cache lines after the component's own.
    Ref<SummonedAttack> _attack;
    Ref<NavMeshAgent> _agent;
    Ref<Transform> _target;
    Ref<Transform> _attackTarget;
    /// The spot whose missing path was last reported; any other target forgets it.
    Ref<Transform> _noPathReported;
    float _triggerRange = 10.0f;
    float _returnToPlayerRange = 40.0f;
    float _timeAway = 0.0f;
    /// The walking speed last handed to the animator.
    float _animatorSpeed = 0.0f;
    bool _animatorSpeedSent = false;
    bool _isOnPatrol = false;
    RoutineHandle _patrolRoutine;
    DestinationFeed _destination;
    // Read when the speed changes, when it wanders or walks back, or never in play.
    SummonedAnimator* _animator = nullptr;
    float _maxSpeed = 4.0f;
    float _currentMovementSpeed = 0.0f;
    SummonedBase* _summonedBase = nullptr;
    Ref<SummonedHarvestModule> _harvest;
    Ref<Transform> _playerFollowingPoint;
};

}  // namespace bc
