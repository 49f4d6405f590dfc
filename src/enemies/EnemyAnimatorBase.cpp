#include "enemies/EnemyAnimatorBase.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Random.h"

namespace bc {

namespace {
constexpr int Attacks[] = {EnemyAnimatorBase::Attack1, EnemyAnimatorBase::Attack2, EnemyAnimatorBase::Attack3,
                           EnemyAnimatorBase::Attack4, EnemyAnimatorBase::Attack5};
constexpr int Deaths[] = {EnemyAnimatorBase::Dead1, EnemyAnimatorBase::Dead2, EnemyAnimatorBase::Dead3,
                          EnemyAnimatorBase::Dead4};
constexpr int Dances[] = {EnemyAnimatorBase::Dance1, EnemyAnimatorBase::Dance2, EnemyAnimatorBase::Dance3};
}  // namespace

void EnemyAnimatorBase::Awake() {
    if (_animator) _animator->Events().On("MeleeAttackShoted", *this, [this] { MeleeAttackShoted(); });
}

void EnemyAnimatorBase::SetSpeed(float value) {
    if (_animator) _animator->SetFloat(Speed, value);
}

void EnemyAnimatorBase::MeleeAttack(bool state) {
    // Drawn also for `false`, so the random sequence does not depend on how often a fight stops.
    const int n = Random::Range(1, 6);
    if (!_animator) return;
    if (!state) {
        _animator->SetBool(BlendTree, true);
        return;
    }
    _animator->SetBool(BlendTree, false);
    _animator->SetTrigger(Attacks[n - 1]);
}

void EnemyAnimatorBase::MeleeAttackShoted() {
    AudioSystem::Cue("swing", 0.2f, 0.85f);
    OnAttack.Invoke();
}

void EnemyAnimatorBase::Dead() {
    const int n = Random::Range(1, 5);
    MeleeAttack(false);
    // A swing started earlier in the frame of the death must not play instead of it.
    if (_animator)
        for (int hash : Attacks) _animator->ResetTrigger(hash);
    if (_animator) _animator->SetTrigger(Deaths[n - 1]);
}

void EnemyAnimatorBase::Dance() {
    if (_animator) {
        for (int hash : Attacks) _animator->ResetTrigger(hash);
        for (int hash : Deaths) _animator->ResetTrigger(hash);
    }
    const int n = Random::Range(1, 4);
    if (_animator) _animator->SetTrigger(Dances[n - 1]);
}

}  // namespace bc
