#pragma once

#include "necromancy/MinionAnimatorParameters.h"
#include "platform/anim/Animator.h"
#include "platform/core/Action.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace bc {

class Outline;

/// Drives a minion's animator: walking speed, one of five swing bools while it fights, one of
/// five deaths, and the swing's hit frame.
class SummonedAnimator : public Component {
public:
    static constexpr int Speed = bc::Animator::StringToHash(MinionAnimatorParameters::Speed);
    static constexpr int Attack1 = bc::Animator::StringToHash(MinionAnimatorParameters::Attacks[0]);
    static constexpr int Attack2 = bc::Animator::StringToHash(MinionAnimatorParameters::Attacks[1]);
    static constexpr int Attack3 = bc::Animator::StringToHash(MinionAnimatorParameters::Attacks[2]);
    static constexpr int Attack4 = bc::Animator::StringToHash(MinionAnimatorParameters::Attacks[3]);
    static constexpr int Attack5 = bc::Animator::StringToHash(MinionAnimatorParameters::Attacks[4]);
    static constexpr int Dead1 = bc::Animator::StringToHash(MinionAnimatorParameters::Deaths[0]);
    static constexpr int Dead2 = bc::Animator::StringToHash(MinionAnimatorParameters::Deaths[1]);
    static constexpr int Dead3 = bc::Animator::StringToHash(MinionAnimatorParameters::Deaths[2]);
    static constexpr int Dead4 = bc::Animator::StringToHash(MinionAnimatorParameters::Deaths[3]);
    static constexpr int Dead5 = bc::Animator::StringToHash(MinionAnimatorParameters::Deaths[4]);
    static constexpr int Attacks[5] = {Attack1, Attack2, Attack3, Attack4, Attack5};
    static constexpr int Deaths[5] = {Dead1, Dead2, Dead3, Dead4, Dead5};

    /// Raised when a swing reaches its hit frame (the clips' "MeleeAttackShoted" event).
    Action<> OnAttack;

    void Configure(bc::Animator* animator, Outline* outline);
    bc::Animator* EnemyAnimator() const { return _animator; }

    void SetSpeed(float value);
    /// true: exactly one of the five swing bools, drawn anew; false: all five off.
    void MeleeAttack(bool state);
    /// Invoked by the swing clips at their hit frame.
    void MeleeAttackShoted();
    /// One of the five deaths at random; the outline goes.
    void Dead();

    void Awake() override;

private:
    bc::Animator* _animator = nullptr;
    Ref<Outline> _outline;
};

}  // namespace bc
