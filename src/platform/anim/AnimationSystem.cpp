#include "platform/anim/AnimationSystem.h"

#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/camera/CameraBrain.h"

#include <algorithm>
#include <cassert>

namespace bc {

template <class T>
void AnimationSystem::Add(std::vector<T*>& list, T& item, AnimationSystem* system) {
    if (item._system == system && item._systemSlot >= 0) return;
    item._system = system;
    item._systemSlot = static_cast<int>(list.size());
    list.push_back(&item);
}

template <class T>
void AnimationSystem::Remove(std::vector<T*>& list, T& item, size_t& freeSlots) {
    if (item._systemSlot < 0) return;
    list[static_cast<size_t>(item._systemSlot)] = nullptr;
    item._systemSlot = -1;
    item._system = nullptr;
    ++freeSlots;
}

template <class T>
void AnimationSystem::CompactList(std::vector<T*>& list, size_t& freeSlots) {
    if (freeSlots == 0) return;
    std::erase(list, nullptr);
    for (size_t i = 0; i < list.size(); ++i) list[i]->_systemSlot = static_cast<int>(i);
    freeSlots = 0;
}

void AnimationSystem::Register(Animator& animator) { Add(_animators, animator, this); }
void AnimationSystem::Unregister(Animator& animator) { Remove(_animators, animator, _freeAnimators); }
void AnimationSystem::Register(Animation& animation) { Add(_animations, animation, this); }
void AnimationSystem::Unregister(Animation& animation) { Remove(_animations, animation, _freeAnimations); }

void AnimationSystem::OnAnimate(float dt) {
    // Walk over the counts taken now: what is enabled during the walk runs next frame, and what is
    // disabled during it leaves a null slot that is skipped and compacted afterwards. Animators
    // leave the list when they stop being active-and-enabled, which destruction does first, so an
    // entry that is not null needs no look at its component's flags or liveness (each would cost
    // a cache line per animator).
    const CameraBrain* brain = _cullUnseenPoses ? Engine::Current().FindService<CameraBrain>() : nullptr;
    const ViewVolume* view = brain ? brain->CullingVolume() : nullptr;
    // The animators lie all over memory, their roots' transforms too: the two lines of each
    // animator a step reads are fetched some entries ahead, its root's pose (which the view test
    // reads) a few later, from the line fetched by then.
    constexpr size_t kFetchAhead = 8, kFetchRootAhead = 4;
    const size_t animators = _animators.size();
    for (size_t i = 0; i < animators; ++i) {
        if (i + kFetchAhead < animators)
            if (const Animator* ahead = _animators[i + kFetchAhead]) ahead->PrefetchStep();
        if (i + kFetchRootAhead < animators)
            if (const Animator* ahead = _animators[i + kFetchRootAhead]; ahead && ahead->_root) ahead->_root->PrefetchPose();
        if (Animator* a = _animators[i]) {
            assert(a->IsAlive() && a->IsActiveAndEnabled());
            a->Advance(dt, view);
        }
    }
    const size_t animations = _animations.size();
    for (size_t i = 0; i < animations; ++i) {
        Animation* a = _animations[i];
        if (a && a->IsAlive() && a->IsActiveAndEnabled()) a->Advance(dt);
    }
    Compact();
}

void AnimationSystem::Compact() {
    CompactList(_animators, _freeAnimators);
    CompactList(_animations, _freeAnimations);
}

}  // namespace bc
