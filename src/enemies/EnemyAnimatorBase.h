#pragma once

#include "enemies/EnemyAnimatorParameters.h"
#include "platform/anim/Animator.h"
#include "platform/core/Action.h"
#include "platform/core/Component.h"

namespace bc {

/// Drives an enemy's (or a minion's) animator: walking speed, the attack/locomotion switch,
/// random swings, deaths and dances, and the swing's hit frame.
class EnemyAnimatorBase : public Component {
public:
    static constexpr int Speed = bc::Animator::StringToHash(EnemyAnimatorParameters::Speed);
    static constexpr int BlendTree = bc::Animator::StringToHash(EnemyAnimatorParameters::BlendTree);
    static constexpr int Attack1 = bc::Animator::StringToHash(EnemyAnimatorParameters::Attacks[0]);
    static constexpr int Attack2 = bc::Animator::StringToHash(EnemyAnimatorParameters::Attacks[1]);
    static constexpr int Attack3 = bc::Animator::StringToHash(EnemyAnimatorParameters::Attacks[2]);
    static constexpr int Attack4 = bc::Animator::StringToHash(EnemyAnimatorParameters::Attacks[3]);
    static constexpr int Attack5 = bc::Animator::StringToHash(EnemyAnimatorParameters::Attacks[4]);
    static constexpr int Dead1 = bc::Animator::StringToHash(EnemyAnimatorParameters::Deaths[0]);
    static constexpr int Dead2 = bc::Animator::StringToHash(EnemyAnimatorParameters::Deaths[1]);
    static constexpr int Dead3 = bc::Animator::StringToHash(EnemyAnimatorParameters::Deaths[2]);
    static constexpr int Dead4 = bc::Animator::StringToHash(EnemyAnimatorParameters::Deaths[3]);
    static constexpr int Dance1 = bc::Animator::StringToHash(EnemyAnimatorParameters::Dances[0]);
    static constexpr int Dance2 = bc::Animator::StringToHash(EnemyAnimatorParameters::Dances[1]);
    static constexpr int Dance3 = bc::Animator::StringToHash(EnemyAnimatorParameters::Dances[2]);

    /// Raised when a swing reaches its hit frame (the clips' "MeleeAttackShoted" event).
    Action<> OnAttack;

    void Configure(bc::Animator* animator) { _animator = animator; }
    bc::Animator* EnemyAnimator() const { return _animator; }

    void SetSpeed(float value);
    /// true: leave locomotion and start one of the five swings at random; false: back to locomotion.
    void MeleeAttack(bool state);
    /// Invoked by the swing clips at their hit frame.
    void MeleeAttackShoted();
    /// Clears every pending swing, then one of the four deaths at random.
    void Dead();
    /// Clears every pending swing and death, then one of the three dances at random.
    void Dance();

    void Awake() override;

private:
    bc::Animator* _animator = nullptr;
};

}  // namespace bc
