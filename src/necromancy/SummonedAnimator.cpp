/*
 * Turns speed, swing and death requests into animator parameters, and the swing clip's hit event
 * back into OnAttack. Awake subscribes to that event, so the animator must be configured by then.
 * Without an animator the requests change no parameter.
 */
#include "necromancy/SummonedAnimator.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Prefab.h"
#include "platform/core/Random.h"
#include "platform/graphics/Outline.h"

namespace bc {

void SummonedAnimator::Configure(bc::Animator* animator, Outline* outline) {
    _animator = animator;
    _outline.Reset(outline);
}

void SummonedAnimator::Awake() {
    if (_animator) _animator->Events().On("MeleeAttackShoted", *this, [this] { MeleeAttackShoted(); });
}

void SummonedAnimator::SetSpeed(float value) {
    if (_animator) _animator->SetFloat(Speed, value);
}

void SummonedAnimator::MeleeAttack(bool state) {
    if (!state) {
        if (_animator)
            for (int hash : Attacks) _animator->SetBool(hash, false);
        return;
    }
    // Relies on the upper bound being excluded: a draw of 3 turns on Attacks[2], and the loop
    // turns the other four off.
    const int n = Random::Range(1, 6);
    if (!_animator) return;
    _animator->SetBool(Attacks[n - 1], true);
    for (int i = 0; i < 5; ++i)
        if (i != n - 1) _animator->SetBool(Attacks[i], false);
}

void SummonedAnimator::MeleeAttackShoted() {
    AudioSystem::Cue("swing", 0.2f, 1.15f);
    OnAttack.Invoke();
}

void SummonedAnimator::Dead() {
    const int n = Random::Range(1, 6);
    // The swing bools go off first, so no swing is still requested when the death is triggered.
    MeleeAttack(false);
    if (Outline* outline = _outline.Get()) Destroy(outline);
    if (_animator) _animator->SetTrigger(Deaths[n - 1]);
}

}  // namespace bc
