#pragma once

#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimationEvents.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <vector>

namespace bc {

class AnimationSystem;

/// The simple clip player: plays one clip on the bones below its object (a chest lid opening, a
/// pickup spinning). Only the channels the clip keys are written. Events go through `Events()`.
class Animation : public Component {
public:
    Animation();
    explicit Animation(AnimationClipPtr defaultClip, bool playAutomatically = true);
    ~Animation() override;

    const AnimationClipPtr& Clip() const { return _clip; }
    /// Sets the default clip; a clip already playing stops.
    void SetClip(AnimationClipPtr clip);
    /// Whether enabling the component starts the default clip (on by default).
    bool PlayAutomatically() const { return _playAutomatically; }
    void SetPlayAutomatically(bool play) { _playAutomatically = play; }

    /// Starts the default clip from its beginning (restarts it when playing). False without a clip.
    bool Play();
    /// Makes `clip` the default clip and plays it.
    bool Play(AnimationClipPtr clip);
    /// Stops where it is; the bones keep their last pose.
    void Stop();
    /// True from `Play` until a clip that plays once reaches its end (looping clips: until `Stop`).
    bool IsPlaying() const { return _playing; }
    /// Seconds since the clip started (not wrapped for looping clips).
    float Time() const { return static_cast<float>(_time); }
    float Speed() const { return _speed; }
    void SetSpeed(float speed) { _speed = speed; }

    AnimationEvents& Events() { return _events; }

    /// One step of `dt` seconds; the animation system calls it each frame.
    void Advance(float dt);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AnimationSystem;

    void Bind();
    void Sample(float time);

    AnimationClipPtr _clip;
    bool _playAutomatically = true;
    bool _playing = false;
    bool _fresh = false;
    double _time = 0.0;
    float _speed = 1.0f;
    AnimationEvents _events;
    std::vector<Ref<Transform>> _slots;  // one per track of the clip
    std::vector<const std::string*> _pendingEvents;

    AnimationSystem* _system = nullptr;
    int _systemSlot = -1;
};

}  // namespace bc
