#pragma once

#include "enemies/DestinationFeed.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace bc {

class EnemyAnimatorBase;
class EnemyBase;
class NavMeshAgent;

/// Walks an enemy over the nav mesh to what it chases: the hero once noticed (never forgotten),
/// or a minion nearer than the hero inside the notice range. Doubles its speed while the hero is
/// far off, and feeds the walking speed to the animator.
class EnemyAgentMover : public Component {
public:
    /// The hero's distance from which an enemy walks at twice its speed.
    static constexpr float CatchUpDistance = 20.0f;

    /// What the prefab builder wires. The pointers are components of this enemy's own hierarchy.
    struct Config {
        EnemyAnimatorBase* animator = nullptr;
        EnemyBase* enemyBase = nullptr;
        NavMeshAgent* agent = nullptr;
        float triggerRange = 10.0f;  ///< the hero, or a nearer minion, is noticed within it
        float maxSpeed = 4.0f;       ///< units per second, before the catch-up doubling
    };
    /// Called once by the prefab builder, before the object wakes.
    void Configure(const Config& config);

    bool IsMoving() const { return _isMoving; }
    /// While false no new destination is given to the agent.
    void SetIsMoving(bool moving) { _isMoving = moving; }
    NavMeshAgent* Agent() const { return _agent.Get(); }
    /// What the enemy walks to: the hero's transform, a minion's, or null.
    Transform* Target() const { return _target.Get(); }
    float TriggerRange() const { return _triggerRange; }
    float CurrentMovementSpeed() const { return _currentMovementSpeed; }

    void Start() override;
    void Update() override;

private:
    void FindNearestEnemy(Vector3 self, Transform& hero, float heroDistance);
    void Chase(Transform& target);
    void Move();
    void FeedAnimatorSpeed(float speed);

    EnemyAnimatorBase* _enemyAnimator = nullptr;
    float _triggerRange = 10.0f;
    float _maxSpeed = 4.0f;
    EnemyBase* _enemyBase = nullptr;
    float _currentMovementSpeed = 0.0f;
    bool _isMoving = true;
    bool _animatorSpeedSent = false;
    Ref<NavMeshAgent> _agent;
    Ref<Transform> _target;
    DestinationFeed _destination;
    /// The walking speed last handed to the animator (in the padding: three cache lines in all).
    float _animatorSpeed = 0.0f;
};

}  // namespace bc
