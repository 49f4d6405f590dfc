/*
 * Stores keyframed bone tracks and timed events, and samples them. Tracks are filled as separate
 * curves through Track or a ClipBuilder; Pack lays the non-empty ones out in parallel arrays, with
 * sines and cosines of unchanging angles worked out beforehand, and PackedClip samples those.
 * Curve and PackedClip carry the same sampling rules twice, so a change to end clamping, smoothing
 * or the choice between quaternion and Euler keys has to be made in both. Asking for a mutable
 * track drops the current layout, and the next Pack builds a new one under the mutex.
 */
#include "platform/anim/AnimationClip.h"

#include "platform/math/Mathf.h"
#include "platform/math/SameBits.h"

#include <algorithm>
#include <cmath>

namespace bc {

namespace {

// Zero and negative lengths are raised to this, because looping divides by the length.
constexpr float kMinLength = 1e-4f;

Vector3 Interpolate(Vector3 a, Vector3 b, float t) { return Vector3::LerpUnclamped(a, b, t); }
Quaternion Interpolate(Quaternion a, Quaternion b, float t) { return Quaternion::Slerp(a, b, t); }

}  // namespace

template <class T>
void Curve<T>::AddKey(float time, T value) {
    // Keeps the keys sorted by time, which the binary search in Sample relies on. A key at exactly
    // the same time is overwritten, so no two keys share a time.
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
    // Outside the keys the end values hold. Past these two checks there is a key on either side of
    // `time`, so `next - 1` below is valid.
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // First key strictly after `time`; the one before it is at or before `time`.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const Keyframe<T>& k) { return t < k.time; });
    auto prev = next - 1;
    const float span = next->time - prev->time;
    // Keys at 1 and 3 sampled at 1.5 give t = 0.25; smoothing turns that into 0.0625 * 2.5 =
    // 0.15625.
    float t = span > 0.0f ? (time - prev->time) / span : 1.0f;
    if (interpolation == Interpolation::Smooth) t = t * t * (3.0f - 2.0f * t);
    return Interpolate(prev->value, next->value, t);
}

// The member bodies live in this source file, so the two instantiations other files link against
// are made here.
template struct Curve<Vector3>;
template struct Curve<Quaternion>;

namespace {

constexpr float kHalfDeg2Rad = Mathf::Deg2Rad * 0.5f;

void SinCos(float halfAngle, float& s, float& c) {
    s = std::sin(halfAngle);
    c = std::cos(halfAngle);
}

// Quaternion::Euler (qy * qx * qz) multiplied out: this runs for every bone of every unit each
// frame, and the three general products cost twice as much.
Quaternion FromSines(float sx, float cx, float sy, float cy, float sz, float cz) {
    // The m values are qy * qx; the next line multiplies them by qz, whose x and y are zero, so
    // only two products remain per component.
    const float mx = cy * sx, my = sy * cx, mz = -sy * sx, mw = cy * cx;
    return {mx * cz + my * sz, my * cz - mx * sz, mw * sz + mz * cz, mw * cz - mz * sz};
}

}  // namespace

Quaternion EulerDegreesToRotation(Vector3 degrees) {
    const Vector3 e = degrees * kHalfDeg2Rad;
    float sx, cx, sy, cy, sz, cz;
    SinCos(e.x, sx, cx);
    SinCos(e.y, sy, cy);
    SinCos(e.z, sz, cz);
    return FromSines(sx, cx, sy, cy, sz, cz);
}

Quaternion BoneTrack::SampleRotation(float time) const {
    // Quaternion keys win when a track has both kinds; Pack makes the same choice.
    if (!rotation.Empty()) return rotation.Sample(time);
    return EulerDegreesToRotation(eulerRotation.Sample(time));
}

namespace {

// The key before which `time` lies, as Curve::Sample finds it: the first key strictly after
// `time`, for a time strictly between the first and the last key.
uint32_t NextKey(const float* times, uint32_t count, float time) {
    // Both searches give the same key. For times 0, 1, 2 and time 1 the answer is 2: a key exactly
    // at `time` begins the span.
    if (count > 8) return static_cast<uint32_t>(std::upper_bound(times, times + count, time) - times);
    // A few keys: walk them (the last key lies past `time`, so the walk stops there at the latest).
    uint32_t next = 1;
    while (times[next] <= time) ++next;
    return next;
}

float SpanFraction(const float* times, uint32_t next, float time, Interpolation interpolation) {
    const float span = times[next] - times[next - 1];
    float t = span > 0.0f ? (time - times[next - 1]) / span : 1.0f;
    if (interpolation == Interpolation::Smooth) t = t * t * (3.0f - 2.0f * t);
    return t;
}

}  // namespace

// Needs an entry with at least one key, which Pack ensures by skipping empty curves. The pointers
// start at the entry's own stretch of the shared arrays.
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
    // For Euler tracks too, Pack has stored each key's finished quaternion here, so holding an end
    // pose needs no trigonometry.
    if (time <= t[0]) return r[0];
    if (time >= t[e.count - 1]) return r[e.count - 1];
    const uint32_t next = NextKey(t, e.count, time);
    const float f = SpanFraction(t, next, time, e.interpolation);
    if (e.quaternion) return Interpolate(r[next - 1], r[next], f);
    // A span is stored at the index of the key that begins it, hence next - 1.
    const Span& span = spans[e.first + next - 1];
    if (span.steady == 7) return span.held;
    // The angles that move, as Vector3::LerpUnclamped gives them, one by one.
    const Vector3 a = vectors[e.first + next - 1];
    const Vector3 b = vectors[e.first + next];
    float sx, cx, sy, cy, sz, cz;
    // Bits 1, 2 and 4 mark x, y and z as unchanging over the span. With steady = 5, x and z come
    // from the stored values and only y is computed.
    if (span.steady & 1u) sx = span.sin[0], cx = span.cos[0];
    else SinCos((a.x + (b.x - a.x) * f) * kHalfDeg2Rad, sx, cx);
    if (span.steady & 2u) sy = span.sin[1], cy = span.cos[1];
    else SinCos((a.y + (b.y - a.y) * f) * kHalfDeg2Rad, sy, cy);
    if (span.steady & 4u) sz = span.sin[2], cz = span.cos[2];
    else SinCos((a.z + (b.z - a.z) * f) * kHalfDeg2Rad, sz, cz);
    return FromSines(sx, cx, sy, cy, sz, cz);
}

AnimationClip::AnimationClip(std::string name, float lengthSeconds, bool looping)
    : _name(std::move(name)), _length(std::max(lengthSeconds, kMinLength)), _looping(looping) {}

void AnimationClip::SetLength(float seconds) {
    _length = std::max(seconds, kMinLength);
    // Shortening a clip to 1.5 moves an event at 2 to 1.5. Clamping cannot reorder the sorted
    // list, but lengthening the clip again does not restore the old times.
    for (AnimationEvent& e : _events) e.time = Mathf::Clamp(e.time, 0.0f, _length);
}

// Finds the track for `path` or appends an empty one. Appending may move the others, so don't keep
// a reference across calls that add paths. Finish edits before the next Pack, since later writes
// through the reference don't drop the layout.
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
    // Checked again under the lock: another thread may have built the layout while this one
    // waited.
    if (const PackedClip* p = _packed.load(std::memory_order_acquire)) return *p;
    auto pack = std::make_unique<PackedClip>();
    PackedClip& out = *pack;
    // Has to run before the curve's keys are appended, as it records the current array size as the
    // entry's first index.
    auto entry = [&](uint32_t track, PackedClip::Channel channel, Interpolation interpolation, bool quaternion,
                     size_t count) {
        out.entries.push_back(PackedClip::Entry{track, channel, interpolation, quaternion,
                                                static_cast<uint32_t>(out.times.size()), static_cast<uint32_t>(count)});
    };
    auto vectors = [&](uint32_t track, PackedClip::Channel channel, const Curve<Vector3>& curve) {
        entry(track, channel, curve.interpolation, false, curve.keys.size());
        for (size_t i = 0; i < curve.keys.size(); ++i) {
            const Keyframe<Vector3>& k = curve.keys[i];
            // All four arrays grow by one element per key, with fillers where a channel has no use
            // for one, so a single index fits them all.
            out.times.push_back(k.time);
            out.vectors.push_back(k.value);
            out.rotations.push_back(Quaternion::Identity());
            out.spans.push_back(PackedClip::Span{});
            if (channel != PackedClip::Channel::Rotation) continue;
            out.rotations.back() = EulerDegreesToRotation(k.value);
            // The last key begins no span.
            if (i + 1 == curve.keys.size()) continue;
            // Along a span the curve gives a + (b - a) * t; an angle with b == a stays a + 0
            // (a itself, with -0 turned to +0).
            PackedClip::Span& span = out.spans.back();
            const Vector3 next = curve.keys[i + 1].value;
            const float from[3] = {k.value.x, k.value.y, k.value.z};
            const float to[3] = {next.x, next.y, next.z};
            for (int axis = 0; axis < 3; ++axis) {
                // Bits are compared, not values, so -0 against +0 counts as moving. Infinite and
                // NaN angles are left to the per-frame formula, since b - a would not give 0 for
                // them.
                if (!std::isfinite(from[axis]) || !SameBits(from[axis], to[axis])) continue;
                span.steady |= static_cast<uint8_t>(1u << axis);
                // Keys (30, 0, 0) and (30, 90, 0) set bits 1 and 4, leaving only y to work out
                // while playing.
                SinCos((from[axis] + 0.0f) * kHalfDeg2Rad, span.sin[axis], span.cos[axis]);
            }
            if (span.steady == 7) span.held = EulerDegreesToRotation(k.value + Vector3{0.0f, 0.0f, 0.0f});
        }
    };
    // Entries refer to tracks by index, in the order position, rotation, scale within a track.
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
                out.spans.push_back(PackedClip::Span{});
            }
        } else if (!track.eulerRotation.Empty()) {
            vectors(index, PackedClip::Channel::Rotation, track.eulerRotation);
        }
        if (!track.scale.Empty()) vectors(index, PackedClip::Channel::Scale, track.scale);
    }
    const PackedClip* result = pack.get();
    // Earlier layouts stay in this list after Track drops them, so a reference handed out before
    // remains valid.
    _packs.push_back(std::move(pack));
    // Stored last, with release order, so a thread that loads the pointer with acquire sees the
    // finished arrays.
    _packed.store(result, std::memory_order_release);
    return *result;
}

void AnimationClip::AddEvent(float time, std::string name) {
    time = Mathf::Clamp(time, 0.0f, _length);
    // Inserting after equal times makes events at the same moment fire in the order they were
    // added.
    auto it = std::upper_bound(_events.begin(), _events.end(), time,
                               [](float t, const AnimationEvent& e) { return t < e.time; });
    _events.insert(it, AnimationEvent{time, std::move(name)});
}

// Appends pointers to the names of the events passed in (from, to], or [from, to] with
// `includeFrom`. The pointers refer into this clip's events, so they hold only while the clip
// lives and its events are left alone. Running backwards collects nothing.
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
    // With length 2, from 3.5 and to 4.5, loops 0 to 2 are tried: an event at 0.5 falls at 0.5,
    // 2.5 and 4.5, and only 4.5 is passed.
    const double first = std::floor(from / length) - 1.0;
    double last = std::floor(to / length);
    // A frame is at most a third of a second; this only guards against absurd inputs.
    last = std::min(last, first + 10000.0);
    for (double loop = first; loop <= last; loop += 1.0) {
        // Loops ascend and events are sorted, so names come out in the order of time.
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

// Applies to curves filled after this call; those filled before keep their mode.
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
    // The mode belongs to the whole curve: filling the same channel of a path again adds keys and
    // switches the earlier ones to the current mode as well.
    curve.interpolation = interpolation;
    for (const Keyframe<T>& k : keys) curve.AddKey(k.time, k.value);
}
}  // namespace

ClipBuilder& ClipBuilder::Rotate(const std::string& path, std::initializer_list<Keyframe<Vector3>> eulerKeys) {
    Fill(_clip->Track(path).eulerRotation, eulerKeys, _interpolation);
    return *this;
}

// Keys given here hide any Euler keys set on the same path through Rotate.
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

// The time is clamped to the length the clip has now, so an event past the end lands on the end.
ClipBuilder& ClipBuilder::Event(float time, std::string name) {
    _clip->AddEvent(time, std::move(name));
    return *this;
}

}  // namespace bc
