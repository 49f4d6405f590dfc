#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

#include <vector>

namespace bc {

class Animator;
class ParticleSystem;
class Rigidbody;

// The scripted pieces of the showcase scene: a hero figure raising skeletons whose bones fly
// together, a skeleton that leaps and collapses into bones, a sword drawn from a stone and a row
// of lava bursts. Every reference may be missing: what a step needs and lacks, it skips.

/// Loose bones that leap onto their poses and give way to a finished, animated skeleton.
class SkeletonBuilder : public Component {
public:
    struct Config {
        /// For each bone the local pose it flies to (same index as `bones`).
        std::vector<Transform*> boneEndPositionPoints;
        std::vector<Transform*> bones;
        /// Hidden when the assembly ends.
        GameObject* assemblySkeleton = nullptr;
        /// Shown when the assembly ends.
        GameObject* skeleton = nullptr;
        Animator* animatorSkeleton = nullptr;
    };
    /// Called once by the scene builder, before the object wakes.
    void Configure(const Config& config);

    static constexpr float AssemblySeconds = 1.0f;

    /// Starts the assembly; for animation events and scene bindings.
    void Resurrect();
    /// The finished skeleton draws its sword ("GetSword").
    void GetSword();
    /// Each bone leaps (height 1 to 2) and turns onto its pose in a second; then the finished
    /// skeleton takes the loose one's place. Bones beyond the shorter of the two lists stay.
    Routine BuildSkeleton();

private:
    std::vector<Ref<Transform>> _boneEndPositionPoint;
    std::vector<Ref<Transform>> _bone;
    Ref<GameObject> _assemblySkeleton;
    Ref<GameObject> _skeleton;
    Ref<Animator> _animatorSkeleton;
    bool _warnedLengths = false;
};

/// Space: the hero figure raises his hands ("Resurrect"), half a second later the first skeleton
/// assembles and the third draws its sword, another half second later the second assembles.
/// Every press starts another run.
class FinalAction : public Component {
public:
    struct Config {
        /// Entries 0, 1 and 2 are used; missing ones are skipped.
        std::vector<SkeletonBuilder*> skeletons;
        Animator* playerAnimator = nullptr;
        std::vector<ParticleSystem*> effects;
    };
    /// Called once by the scene builder, before the object wakes.
    void Configure(const Config& config);

    static constexpr float StepSeconds = 0.5f;

    /// Plays every effect in order; for animation events.
    void PlayEffect();
    Routine StartFinalAction();

    void Update() override;

private:
    SkeletonBuilder* Skeleton(size_t i) const { return i < _skeleton.size() ? _skeleton[i].Get() : nullptr; }

    std::vector<Ref<SkeletonBuilder>> _skeleton;
    Ref<Animator> _playerAnimator;
    std::vector<Ref<ParticleSystem>> _effect;
};

/// Q: the skeleton sets "Fall", leaps onto its end point (height 3, 2 s) and there bursts into its
/// pieces, thrown apart from where it landed.
class SkeletonFalling : public Component {
public:
    struct Config {
        Animator* animator = nullptr;
        /// Where the leap ends; without one it leaps in place.
        Transform* endPoint = nullptr;
        std::vector<Rigidbody*> deathSkeletonRigidbodies;
        GameObject* skeletonNormal = nullptr;
        GameObject* skeletonDeath = nullptr;
    };
    /// Called once by the scene builder, before the object wakes.
    void Configure(const Config& config);

    static constexpr float JumpPower = 3.0f;
    static constexpr float JumpSeconds = 2.0f;
    static constexpr float ExplosionForce = 300.0f;
    static constexpr float ExplosionRadius = 10.0f;

    void Update() override;

private:
    void Collapse();

    Ref<Animator> _animator;
    Ref<Transform> _endPoint;
    std::vector<Ref<Rigidbody>> _deathSkeletonRigidbody;
    Ref<GameObject> _skeletonNormal;
    Ref<GameObject> _skeletonDeath;
};

/// Hands the sword from the stone to the arm.
class SwordActivator : public Component {
public:
    void Configure(GameObject* swordInArm, GameObject* swordInStone);
    void SwordActivate();

private:
    Ref<GameObject> _swordInArm;
    Ref<GameObject> _swordInStone;
};

/// Once, from its start: one effect bursts at each place in turn, `delay` seconds apart.
class LavaExplosion : public Component {
public:
    /// What the scene builder wires: the places and the effect (other objects, held as Ref).
    struct Config {
        std::vector<Transform*> lavaPoints;
        ParticleSystem* lavaExplosion = nullptr;
        float delay = 1.0f;  ///< seconds between bursts
    };
    /// Called once by the scene builder, before the object wakes.
    void Configure(const Config& config);

    void Start() override;
    Routine LavaExplosionWithDelay();

private:
    std::vector<Ref<Transform>> _lavaPoint;
    Ref<ParticleSystem> _lavaExplosion;
    float _delay = 1.0f;
    WaitSeconds _wait{0.0};
};

}  // namespace bc
