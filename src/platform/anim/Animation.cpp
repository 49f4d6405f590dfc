/*
 * Plays one clip on the transforms below its object. Play binds every track to a bone, rewinds and
 * writes the first pose at once; Advance then moves the clock, collects the events passed, writes
 * the pose and dispatches the events last, so a handler sees the new pose and may start another
 * clip. The slots run parallel to the clip's tracks, which is why SetClip empties them until the
 * next Bind.
 */
#include "platform/anim/Animation.h"

#include "platform/anim/AnimationSystem.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"

#include <cmath>

namespace bc {

Animation::Animation() = default;

Animation::Animation(AnimationClipPtr defaultClip, bool playAutomatically)
    : _clip(std::move(defaultClip)), _playAutomatically(playAutomatically) {}

Animation::~Animation() {
    if (_system) _system->Unregister(*this);
}

void Animation::OnEnable() {
    Engine::Current().GetService<AnimationSystem>().Register(*this);
    if (_playAutomatically && _clip) Play();
}

void Animation::OnDisable() {
    if (_system) _system->Unregister(*this);
}

void Animation::SetClip(AnimationClipPtr clip) {
    _playing = false;
    _clip = std::move(clip);
    _slots.clear();
}

bool Animation::Play() {
    if (!_clip) return false;
    Bind();
    _time = 0.0;
    _fresh = true;
    _playing = true;
    Sample(0.0f);
    return true;
}

bool Animation::Play(AnimationClipPtr clip) {
    SetClip(std::move(clip));
    return Play();
}

void Animation::Stop() { _playing = false; }

void Animation::Bind() {
    // Looked up on every Play: cheap next to a clip's length, and it follows hierarchy changes.
    _slots.clear();
    for (const BoneTrack& track : _clip->Tracks()) {
        Transform* t = track.path.empty() ? &GetTransform() : GetTransform().Find(track.path);
        if (!t) Debug::LogWarning("Animation on '" + Name() + "': no bone '" + track.path + "' for clip '" + _clip->Name() + "'");
        // A missing bone still gets its null slot, so slot i keeps belonging to track i; Sample
        // skips it.
        _slots.emplace_back(t);
    }
}

void Animation::Sample(float time) {
    const std::vector<BoneTrack>& tracks = _clip->Tracks();
    for (size_t i = 0; i < tracks.size() && i < _slots.size(); ++i) {
        Transform* t = _slots[i].Get();
        if (!t) continue;
        const BoneTrack& track = tracks[i];
        if (!track.position.Empty()) t->SetLocalPosition(track.position.Sample(time));
        if (track.AnimatesRotation()) t->SetLocalRotation(track.SampleRotation(time));
        if (!track.scale.Empty()) t->SetLocalScale(track.scale.Sample(time));
    }
}

void Animation::Advance(float dt) {
    if (!_playing || !_clip) return;
    const AnimationClipPtr keep = _clip;  // a handler may set another clip
    const double length = keep->Length();
    const double previous = _time;
    _time += static_cast<double>(dt) * _speed;
    if (_time < 0.0 && !keep->IsLooping()) _time = 0.0;
    _pendingEvents.clear();
    // The window excludes its start, so an event is not fired again by the next step; the first
    // step after Play includes it, which lets an event at time 0 fire.
    if (_time > previous || _fresh) keep->CollectEvents(previous, _time, _fresh, _pendingEvents);
    _fresh = false;
    if (!keep->IsLooping() && _time >= length) {
        Sample(static_cast<float>(length));
        _playing = false;
    } else {
        // Wraps into one loop: with length 2, time 5 gives 1 and time -0.5 gives 1.5.
        const double local = keep->IsLooping() ? _time - std::floor(_time / length) * length : _time;
        Sample(static_cast<float>(local));
    }
    if (_pendingEvents.empty()) return;
    std::vector<const std::string*> fired;
    // Taken out of the member first, so a handler that leads back into Advance cannot clear the
    // list being walked. The names belong to the clip, which `keep` holds alive.
    fired.swap(_pendingEvents);
    for (const std::string* name : fired) _events.Dispatch(*name);
    fired.clear();
    if (_pendingEvents.empty()) _pendingEvents.swap(fired);
}

}  // namespace bc
