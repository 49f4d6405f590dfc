/*
 * Holds small scene components that stage skeletons being assembled, collapsing and taking up a
 * sword, along with a travelling lava effect. FinalAction conducts the skeleton builders on a key
 * press, SkeletonFalling listens for its own key, LavaExplosion runs from Start, and
 * SwordActivator waits to be called. Configure has to fill in each component first. Longer
 * sequences run as routines or tween callbacks, and references are checked when used, so an
 * unwired object drops out of the scene without halting it.
 */
#include "necromancy/Showcase.h"

#include "platform/anim/Animator.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Tween.h"

#include <algorithm>
#include <string>

namespace bc {

namespace {

// Order and length are preserved, nulls included, which lets bones and end poses be matched by
// index.
template <class T>
std::vector<Ref<T>> Refs(const std::vector<T*>& list) {
    return std::vector<Ref<T>>(list.begin(), list.end());
}

}  // namespace

// ---- SkeletonBuilder ---------------------------------------------------------------------------

void SkeletonBuilder::Configure(const Config& config) {
    _boneEndPositionPoint = Refs(config.boneEndPositionPoints);
    _bone = Refs(config.bones);
    _assemblySkeleton.Reset(config.assemblySkeleton);
    _skeleton.Reset(config.skeleton);
    _animatorSkeleton.Reset(config.animatorSkeleton);
}

// Returns at once while the assembly goes on in its routine; each call starts a new one.
void SkeletonBuilder::Resurrect() { StartRoutine(BuildSkeleton()); }

void SkeletonBuilder::GetSword() {
    if (Animator* animator = _animatorSkeleton.Get()) animator->SetTrigger("GetSword");
}

Routine SkeletonBuilder::BuildSkeleton() {
    // Pairs are formed only up to the shorter list: 5 bones with 4 poses move 4 bones. The flag
    // limits the warning to once per component, however often the skeleton is rebuilt.
    const size_t n = std::min(_bone.size(), _boneEndPositionPoint.size());
    if (_bone.size() != _boneEndPositionPoint.size() && !_warnedLengths) {
        _warnedLengths = true;
        Debug::LogWarning(GetGameObject().Name() + ": " + std::to_string(_bone.size()) + " bones but " +
                          std::to_string(_boneEndPositionPoint.size()) + " poses; the extra bones stay where they are");
    }
    for (size_t i = 0; i < n; ++i) {
        Transform* bone = _bone[i].Get();
        const Transform* end = _boneEndPositionPoint[i].Get();
        if (!bone || !end) continue;
        // The pose's local values are applied in the bone's own parent space, so the two parents
        // must line up for the bone to land on the pose. A random height from 1 to 2 gives the
        // bones differing arcs.
        tween::LocalJump(*bone, end->LocalPosition(), Random::Range(1.0f, 2.0f), 1, AssemblySeconds);
        tween::LocalRotate(*bone, end->LocalRotation(), AssemblySeconds);
    }
    // Matches the length of the tweens, so the loose bones give way to the whole skeleton just as
    // they are due to arrive.
    co_await WaitSeconds(AssemblySeconds);
    if (GameObject* assembly = _assemblySkeleton.Get()) assembly->SetActive(false);
    if (GameObject* skeleton = _skeleton.Get()) skeleton->SetActive(true);
}

// ---- FinalAction -------------------------------------------------------------------------------

void FinalAction::Configure(const Config& config) {
    _skeleton = Refs(config.skeletons);
    _playerAnimator.Reset(config.playerAnimator);
    _effect = Refs(config.effects);
}

void FinalAction::Update() {
    if (Input::GetKeyDown(Key::Space)) StartRoutine(StartFinalAction());
}

void FinalAction::PlayEffect() {
    for (const Ref<ParticleSystem>& effect : _effect)
        if (ParticleSystem* e = effect.Get()) e->Play();
}

Routine FinalAction::StartFinalAction() {
    if (Animator* animator = _playerAnimator.Get()) animator->SetTrigger("Resurrect");
    co_await WaitSeconds(StepSeconds);
    // The place in the configured list decides the role: entry 0 rises after one step, entry 2
    // draws its sword at the same moment, and entry 1 rises after two steps. Reordering the list
    // changes who does what.
    if (SkeletonBuilder* first = Skeleton(0)) first->Resurrect();
    if (SkeletonBuilder* third = Skeleton(2)) third->GetSword();
    co_await WaitSeconds(StepSeconds);
    if (SkeletonBuilder* second = Skeleton(1)) second->Resurrect();
}

// ---- SkeletonFalling ---------------------------------------------------------------------------

void SkeletonFalling::Configure(const Config& config) {
    _animator.Reset(config.animator);
    _endPoint.Reset(config.endPoint);
    _deathSkeletonRigidbody = Refs(config.deathSkeletonRigidbodies);
    _skeletonNormal.Reset(config.skeletonNormal);
    _skeletonDeath.Reset(config.skeletonDeath);
}

void SkeletonFalling::Update() {
    if (!Input::GetKeyDown(Key::Q)) return;
    if (Animator* animator = _animator.Get()) animator->SetTrigger("Fall");
    Transform& t = GetTransform();
    // Without an end point the jump lands where it began, and the collapse still follows.
    const Vector3 to = _endPoint ? _endPoint->Position() : t.Position();
    tween::Jump(t, to, JumpPower, 1, JumpSeconds).OnComplete([this] { Collapse(); });
}

void SkeletonFalling::Collapse() {
    if (GameObject* normal = _skeletonNormal.Get()) normal->SetActive(false);
    if (GameObject* death = _skeletonDeath.Get()) death->SetActive(true);
    // Read after the jump has ended, so the blast is centred on the landing place and not on the
    // starting point.
    const Vector3 centre = GetTransform().Position();
    for (const Ref<Rigidbody>& piece : _deathSkeletonRigidbody)
        if (Rigidbody* body = piece.Get()) body->AddExplosionForce(ExplosionForce, centre, ExplosionRadius, 0.0f, ForceMode::Force);
}

// ---- SwordActivator ----------------------------------------------------------------------------

void SwordActivator::Configure(GameObject* swordInArm, GameObject* swordInStone) {
    _swordInArm.Reset(swordInArm);
    _swordInStone.Reset(swordInStone);
}

void SwordActivator::SwordActivate() {
    if (GameObject* arm = _swordInArm.Get()) arm->SetActive(true);
    if (GameObject* stone = _swordInStone.Get()) stone->SetActive(false);
}

// ---- LavaExplosion -----------------------------------------------------------------------------

void LavaExplosion::Configure(const Config& config) {
    _lavaPoint = Refs(config.lavaPoints);
    _lavaExplosion.Reset(config.lavaExplosion);
    _delay = config.delay;
}

void LavaExplosion::Start() {
    // The delay is fixed here, so a change to _delay after Start has no effect on the running
    // sequence.
    _wait = WaitSeconds(_delay);
    StartRoutine(LavaExplosionWithDelay());
}

Routine LavaExplosion::LavaExplosionWithDelay() {
    // One effect is carried from point to point in a single pass. A missing point is skipped
    // without a wait: with three points, a delay of 2 s and the middle one gone, it plays at 0 s
    // and 2 s.
    for (size_t i = 0; i < _lavaPoint.size(); ++i) {
        ParticleSystem* effect = _lavaExplosion.Get();
        const Transform* point = _lavaPoint[i].Get();
        if (!effect || !point) continue;
        // Stopping first lets Play begin the effect anew at the next point, even if the delay is
        // shorter than the effect.
        effect->Stop();
        effect->GetTransform().SetPosition(point->Position());
        effect->Play();
        co_await _wait;
    }
}

}  // namespace bc
