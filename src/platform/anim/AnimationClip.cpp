#include "platform/anim/AnimationClip.h"

#include "platform/math/Mathf.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

Quaternion EulerDegreesToRotation(Vector3 degrees) {
    // Quaternion::Euler (qy * qx * qz) multiplied out: this runs for every bone of every unit
    // each frame, and the three general products cost twice as much.
    const Vector3 e = degrees * (Mathf::Deg2Rad * 0.5f);
    const float sx = std::sin(e.x), cx = std::cos(e.x);
    const float sy = std::sin(e.y), cy = std::cos(e.y);
    const float sz = std::sin(e.z), cz = std::cos(e.z);
    const float mx = cy * sx, my = sy * cx, mz = -sy * sx, mw = cy * cx;
    return {mx * cz + my * sz, my * cz - mx * sz, mw * sz + mz * cz, mw * cz - mz * sz};
}

Quaternion BoneTrack::SampleRotation(float time) const {
    if (!rotation.Empty()) return rotation.Sample(time);
    return EulerDegreesToRotation(eulerRotation.Sample(time));
}

namespace {

// The key before which `time` lies, as Curve::Sample finds it: the first key strictly after
// `time`, for a time strictly between the first and the last key.
uint32_t NextKey(const float* times, uint32_t count, float time) {
    return static_cast<uint32_t>(std::upper_bound(times, times + count, time) - times);
}

float SpanFraction(const float* times, uint32_t next, float time, Interpolation interpolation) {
    const float span = times[next] - times[next - 1];
    float t = span > 0.0f ? (time - times[next - 1]) / span : 1.0f;
    if (interpolation == Interpolation::Smooth) t = t * t * (3.0f - 2.0f * t);
    return t;
}

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool SameBits(Vector3 a, Vector3 b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

Vector3 PackedClip::SampleVector(const Entry& e, float time) const {
    const float* t = times.data() + e.first;
    const Vector3* v = vectors.data() + e.first;
    if (time <= t[0]) return v[0];
    if (time >= t[e.count - 1]) return v[e.count - 1];
    const uint32_t next = NextKey(t, e.count, time);
    return Interpolate(v[next - 1], v[next], SpanFraction(t, next, time, e.interpolation));
}

Quaternion PackedClip::SampleRotation(const Entry& e, float time) const {
    const float* t = times.data() + e.first;
    const Quaternion* r = rotations.data() + e.first;
    if (time <= t[0]) return r[0];
    if (time >= t[e.count - 1]) return r[e.count - 1];
    const uint32_t next = NextKey(t, e.count, time);
    const float f = SpanFraction(t, next, time, e.interpolation);
    if (e.quaternion) return Interpolate(r[next - 1], r[next], f);
    if (flat[e.first + next - 1]) return held[e.first + next - 1];
    const Vector3* v = vectors.data() + e.first;
    return EulerDegreesToRotation(Interpolate(v[next - 1], v[next], f));
}

AnimationClip::AnimationClip(std::string name, float lengthSeconds, bool looping)
    : _name(std::move(name)), _length(std::max(lengthSeconds, kMinLength)), _looping(looping) {}

void AnimationClip::SetLength(float seconds) {
    _length = std::max(seconds, kMinLength);
    for (AnimationEvent& e : _events) e.time = Mathf::Clamp(e.time, 0.0f, _length);
}

BoneTrack& AnimationClip::Track(const std::string& path) {
    // The caller may change the track: lay the clip out anew when it is next played.
    if (_packed.load(std::memory_order_acquire)) {
        const std::lock_guard lock(_packMutex);
        _packed.store(nullptr, std::memory_order_release);
    }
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

const PackedClip& AnimationClip::Pack() const {
    const std::lock_guard lock(_packMutex);
    if (const PackedClip* p = _packed.load(std::memory_order_acquire)) return *p;
    auto pack = std::make_unique<PackedClip>();
    PackedClip& out = *pack;
    auto entry = [&](uint32_t track, PackedClip::Channel channel, Interpolation interpolation, bool quaternion,
                     size_t count) {
        out.entries.push_back(PackedClip::Entry{track, channel, interpolation, quaternion,
                                                static_cast<uint32_t>(out.times.size()), static_cast<uint32_t>(count)});
    };
    auto vectors = [&](uint32_t track, PackedClip::Channel channel, const Curve<Vector3>& curve) {
        entry(track, channel, curve.interpolation, false, curve.keys.size());
        for (size_t i = 0; i < curve.keys.size(); ++i) {
            const Keyframe<Vector3>& k = curve.keys[i];
            out.times.push_back(k.time);
            out.vectors.push_back(k.value);
            out.rotations.push_back(Quaternion::Identity());
            out.held.push_back(Quaternion::Identity());
            out.flat.push_back(0);
            if (channel != PackedClip::Channel::Rotation) continue;
            out.rotations.back() = EulerDegreesToRotation(k.value);
            // Between two equal keys the curve gives a + (a - a) * t: a, with -0 turned to +0.
            if (i + 1 < curve.keys.size() && SameBits(k.value, curve.keys[i + 1].value) && Finite(k.value)) {
                out.held.back() = EulerDegreesToRotation(k.value + Vector3{0.0f, 0.0f, 0.0f});
                out.flat.back() = 1;
            }
        }
    };
    for (size_t i = 0; i < _tracks.size(); ++i) {
        const BoneTrack& track = _tracks[i];
        const auto index = static_cast<uint32_t>(i);
        if (!track.position.Empty()) vectors(index, PackedClip::Channel::Position, track.position);
        if (!track.rotation.Empty()) {
            entry(index, PackedClip::Channel::Rotation, track.rotation.interpolation, true, track.rotation.keys.size());
            for (const Keyframe<Quaternion>& k : track.rotation.keys) {
                out.times.push_back(k.time);
                out.vectors.push_back(Vector3{});
                out.rotations.push_back(k.value);
                out.held.push_back(Quaternion::Identity());
                out.flat.push_back(0);
            }
        } else if (!track.eulerRotation.Empty()) {
            vectors(index, PackedClip::Channel::Rotation, track.eulerRotation);
        }
        if (!track.scale.Empty()) vectors(index, PackedClip::Channel::Scale, track.scale);
    }
    const PackedClip* result = pack.get();
    _packs.push_back(std::move(pack));
    _packed.store(result, std::memory_order_release);
    return *result;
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
