#pragma once

#include "platform/core/Engine.h"

#include <vector>

namespace bc {

class Animation;
class Animator;

/// Advances every active-and-enabled `Animator` and `Animation` once per frame, in the animation
/// phase (after tweens and agents, before LateUpdate), in the order they were enabled. Ones enabled
/// during the walk first run next frame; ones disabled or destroyed during it are skipped.
/// Animators that cull their pose off screen are tested against the camera brain's culling
/// volume of the frame; without a brain or a view, every one poses.
class AnimationSystem : public EngineService {
public:
    static constexpr ServiceOrder kServiceOrder = ServiceOrder::Animation;
    void OnAnimate(float dt) override;

    /// On (the default), animators that cull leave their bones alone while out of view; off,
    /// every animator poses every frame (to compare costs).
    void SetCullUnseenPoses(bool cull) { _cullUnseenPoses = cull; }
    bool CullsUnseenPoses() const { return _cullUnseenPoses; }

    size_t AnimatorCount() const { return _animators.size() - _freeAnimators; }
    size_t AnimationCount() const { return _animations.size() - _freeAnimations; }

    /// Called by the players themselves when they become (in)active; registering twice is harmless.
    void Register(Animator& animator);
    void Unregister(Animator& animator);
    void Register(Animation& animation);
    void Unregister(Animation& animation);

private:
    void Compact();
    template <class T>
    static void Add(std::vector<T*>& list, T& item, AnimationSystem* system);
    template <class T>
    static void Remove(std::vector<T*>& list, T& item, size_t& freeSlots);
    template <class T>
    static void CompactList(std::vector<T*>& list, size_t& freeSlots);

    std::vector<Animator*> _animators;
    std::vector<Animation*> _animations;
    size_t _freeAnimators = 0;
    size_t _freeAnimations = 0;
    bool _cullUnseenPoses = true;
};

}  // namespace bc
