#include "platform/anim/AnimationClip.h"

#include "platform/math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace bc {

namespace {

constexpr float kMinLength = 1e-4f;

Vector3 Interpolate(Vector3 a, Vector3 b, float t) { return Vector3::LerpUnclamped(a, b, t); }
Quaternion Interpolate(Quaternion a, Quaternion b, float t) { return Quaternion::Slerp(a, b, t); }

}  // namespace

template <class T>
void Curve<T>::AddKey(float time, T value) {
    auto it = std::lower_bound(keys.begin(), keys.end(), time,
                               [](const Keyframe<T>& k, float t) { return k.time < t; });
    if (it != keys.end() && it->time == time) {
        it->value = value;
        return;
    }
    keys.insert(it, Keyframe<T>{time, value});
}

template <class T>
T Curve<T>::Sample(float time) const {
    if (keys.empty()) return T{};
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // First key strictly after `time`; the one before it is at or before `time`.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const Keyframe<T>& k) { return t < k.time; });
    auto prev = next - 1;
    const float span = next->time - prev->time;
    float t = span > 0.0f ? (time - prev->time) / span : 1.0f;
    if (interpolation == Interpolation::Smooth) t = t * t * (3.0f - 2.0f * t);
    return Interpolate(prev->value, next->value, t);
}

template struct Curve<Vector3>;
template struct Curve<Quaternion>;

Quaternion BoneTrack::SampleRotation(float time) const {
    if (!rotation.Empty()) return rotation.Sample(time);
    // Quaternion::Euler (qy * qx * qz) multiplied out: this runs for every bone of every unit
    // each frame, and the three general products cost twice as much.
    const Vector3 e = eulerRotation.Sample(time) * (Mathf::Deg2Rad * 0.5f);
    const float sx = std::sin(e.x), cx = std::cos(e.x);
    const float sy = std::sin(e.y), cy = std::cos(e.y);
    const float sz = std::sin(e.z), cz = std::cos(e.z);
    const float mx = cy * sx, my = sy * cx, mz = -sy * sx, mw = cy * cx;
    return {mx * cz + my * sz, my * cz - mx * sz, mw * sz + mz * cz, mw * cz - mz * sz};
}

AnimationClip::AnimationClip(std::string name, float lengthSeconds, bool looping)
    : _name(std::move(name)), _length(std::max(lengthSeconds, kMinLength)), _looping(looping) {}

void AnimationClip::SetLength(float seconds) {
    _length = std::max(seconds, kMinLength);
    for (AnimationEvent& e : _events) e.time = Mathf::Clamp(e.time, 0.0f, _length);
}

BoneTrack& AnimationClip::Track(const std::string& path) {
    for (BoneTrack& t : _tracks)
        if (t.path == path) return t;
    _tracks.push_back(BoneTrack{path, {}, {}, {}, {}});
    return _tracks.back();
}

const BoneTrack* AnimationClip::FindTrack(const std::string& path) const {
    for (const BoneTrack& t : _tracks)
        if (t.path == path) return &t;
    return nullptr;
}

void AnimationClip::AddEvent(float time, std::string name) {
    time = Mathf::Clamp(time, 0.0f, _length);
    auto it = std::upper_bound(_events.begin(), _events.end(), time,
                               [](float t, const AnimationEvent& e) { return t < e.time; });
    _events.insert(it, AnimationEvent{time, std::move(name)});
}

void AnimationClip::CollectEvents(double from, double to, bool includeFrom,
                                  std::vector<const std::string*>& out) const {
    if (_events.empty() || to < from || (to == from && !includeFrom)) return;
    auto passed = [&](double at) { return (at > from || (includeFrom && at == from)) && at <= to; };
    if (!_looping) {
        for (const AnimationEvent& e : _events)
            if (passed(e.time)) out.push_back(&e.name);
        return;
    }
    // Every loop passes every event once. Start one loop early: an event at the very end of the
    // previous loop sits exactly at `from`.
    const double length = _length;
    const double first = std::floor(from / length) - 1.0;
    double last = std::floor(to / length);
    // A frame is at most a third of a second; this only guards against absurd inputs.
    last = std::min(last, first + 10000.0);
    for (double loop = first; loop <= last; loop += 1.0) {
        for (const AnimationEvent& e : _events) {
            const double at = loop * length + e.time;
            if (passed(at)) out.push_back(&e.name);
        }
    }
}

ClipBuilder::ClipBuilder(std::string name, float lengthSeconds)
    : _clip(std::make_shared<AnimationClip>(std::move(name), lengthSeconds)) {}

ClipBuilder& ClipBuilder::Loop(bool looping) {
    _clip->SetLooping(looping);
    return *this;
}

ClipBuilder& ClipBuilder::Smooth() {
    _interpolation = Interpolation::Smooth;
    return *this;
}

ClipBuilder& ClipBuilder::Linear() {
    _interpolation = Interpolation::Linear;
    return *this;
}

namespace {
template <class T>
void Fill(Curve<T>& curve, std::initializer_list<Keyframe<T>> keys, Interpolation interpolation) {
    curve.interpolation = interpolation;
    for (const Keyframe<T>& k : keys) curve.AddKey(k.time, k.value);
}
}  // namespace

ClipBuilder& ClipBuilder::Rotate(const std::string& path, std::initializer_list<Keyframe<Vector3>> eulerKeys) {
    Fill(_clip->Track(path).eulerRotation, eulerKeys, _interpolation);
    return *this;
}

ClipBuilder& ClipBuilder::RotateQ(const std::string& path, std::initializer_list<Keyframe<Quaternion>> keys) {
    Fill(_clip->Track(path).rotation, keys, _interpolation);
    return *this;
}

ClipBuilder& ClipBuilder::Move(const std::string& path, std::initializer_list<Keyframe<Vector3>> localPositionKeys) {
    Fill(_clip->Track(path).position, localPositionKeys, _interpolation);
    return *this;
}

ClipBuilder& ClipBuilder::Scale(const std::string& path, std::initializer_list<Keyframe<Vector3>> localScaleKeys) {
    Fill(_clip->Track(path).scale, localScaleKeys, _interpolation);
    return *this;
}

ClipBuilder& ClipBuilder::Event(float time, std::string name) {
    _clip->AddEvent(time, std::move(name));
    return *this;
}

}  // namespace bc
