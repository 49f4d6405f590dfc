#pragma once

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace bc {

/// How a curve moves between two keys.
enum class Interpolation {
    Linear,  ///< straight line between keys
    Smooth,  ///< eases out of every key and into the next (zero slope at the keys): no overshoot
};

template <class T>
struct Keyframe {
    float time = 0.0f;  ///< seconds from the start of the clip
    T value{};
};

/// Keys of one value over time, kept sorted by time. Before the first key it holds the first
/// value, after the last the last value; an empty curve animates nothing.
template <class T>
struct Curve {
    std::vector<Keyframe<T>> keys;
    Interpolation interpolation = Interpolation::Linear;

    bool Empty() const { return keys.empty(); }
    /// Inserts a key in time order; a key at the same time as an existing one replaces it.
    void AddKey(float time, T value);
    T Sample(float time) const;
};

/// The channels of one bone. Rotation is keyed either as Euler degrees (interpolated per angle,
/// so 0 -> 360 is one full turn) or as quaternions (interpolated along the shorter arc); when both
/// are present the quaternion keys win.
struct BoneTrack {
    /// Names from the animated object down to the bone, "Body/ArmL"; "" is the object itself.
    std::string path;
    Curve<Vector3> eulerRotation;
    Curve<Quaternion> rotation;
    Curve<Vector3> position;
    Curve<Vector3> scale;

    bool AnimatesRotation() const { return !rotation.Empty() || !eulerRotation.Empty(); }
    Quaternion SampleRotation(float time) const;
};

/// The rotation of Euler degrees (Z, then X, then Y), as `BoneTrack` samples it.
Quaternion EulerDegreesToRotation(Vector3 degrees);

/// A clip's curves laid out for playback: one entry per animated channel of each track (in track
/// order: position, rotation, scale), the keys of all of them side by side, and the rotation of
/// every Euler key worked out once (also for spans between two equal keys). Samples exactly what
/// the track's own curves give.
struct PackedClip {
    enum class Channel : uint8_t { Position, Rotation, Scale };
    struct Entry {
        uint32_t track = 0;  ///< index into the clip's `Tracks()`
        Channel channel = Channel::Position;
        Interpolation interpolation = Interpolation::Linear;
        bool quaternion = false;  ///< rotation keyed as quaternions (else Euler degrees)
        uint32_t first = 0;       ///< first key in `times` and the value arrays
        uint32_t count = 0;
    };
    std::vector<Entry> entries;
    std::vector<float> times;
    /// Per key: the Vector3 value (position, scale, Euler degrees), or the quaternion key.
    std::vector<Vector3> vectors;
    std::vector<Quaternion> rotations;  ///< per key: its rotation (quaternion keys: the key itself)
    /// Per key of an Euler curve, the span to the next key: the angles that stay the same along
    /// it (bit 0 x, 1 y, 2 z) with their sines and cosines, and with all three steady the
    /// rotation itself.
    struct Span {
        uint8_t steady = 0;
        float sin[3] = {0.0f, 0.0f, 0.0f};
        float cos[3] = {1.0f, 1.0f, 1.0f};
        Quaternion held;
    };
    std::vector<Span> spans;

    Vector3 SampleVector(const Entry& e, float time) const;
    Quaternion SampleRotation(const Entry& e, float time) const;
};

/// A named moment of a clip; the animator calls the handlers registered under `name`.
struct AnimationEvent {
    float time = 0.0f;  ///< seconds from the start of the clip, in [0, length]
    std::string name;
};

/// Keyframed local poses of named bones plus named events; shared, immutable once playing.
class AnimationClip {
public:
    AnimationClip(std::string name, float lengthSeconds, bool looping = false);

    const std::string& Name() const { return _name; }
    /// Seconds; at least a tiny positive value so that normalized time is always defined.
    float Length() const { return _length; }
    void SetLength(float seconds);
    bool IsLooping() const { return _looping; }
    void SetLooping(bool looping) { _looping = looping; }

    /// The track of `path`, created empty on first use. Edit it right away: players see the
    /// change from the next `Packed()` on, which this call arranges.
    BoneTrack& Track(const std::string& path);
    const BoneTrack* FindTrack(const std::string& path) const;
    const std::vector<BoneTrack>& Tracks() const { return _tracks; }

    /// Adds an event; events are kept sorted by time (equal times keep their order of adding).
    /// The time is clamped to [0, length].
    void AddEvent(float time, std::string name);
    const std::vector<AnimationEvent>& Events() const { return _events; }
    /// The curves laid out for playback; built on first use (safe from several threads).
    const PackedClip& Packed() const {
        if (const PackedClip* p = _packed.load(std::memory_order_acquire)) return *p;
        return Pack();
    }
    /// Appends the names of the events passed between clip times `from` and `to` (seconds, not
    /// wrapped: on a looping clip 2.5 x length is halfway through the third loop), in the order they
    /// are passed; on a looping clip an event is passed once per loop. Events exactly at `from`
    /// count only with `includeFrom`; a clip playing once passes each event at most once.
    void CollectEvents(double from, double to, bool includeFrom, std::vector<const std::string*>& out) const;

    AnimationClip(const AnimationClip&) = delete;
    AnimationClip& operator=(const AnimationClip&) = delete;

private:
    const PackedClip& Pack() const;

    std::string _name;
    float _length;
    bool _looping;
    std::vector<BoneTrack> _tracks;
    std::vector<AnimationEvent> _events;
    mutable std::mutex _packMutex;
    mutable std::atomic<const PackedClip*> _packed{nullptr};
    /// Every layout built, the current one last: a player may still hold an older one.
    mutable std::vector<std::unique_ptr<PackedClip>> _packs;
};

using AnimationClipPtr = std::shared_ptr<AnimationClip>;

/// Compact clip authoring for content code:
///   ClipBuilder("Walk", 1.0f).Loop().Smooth()
///       .Rotate("Body/ArmL", {{0, {-30, 0, 0}}, {0.5f, {30, 0, 0}}, {1, {-30, 0, 0}}})
///       .Event(0.5f, "Step").Build();
/// `Smooth()` / `Linear()` set the interpolation of the curves added after them (default linear).
class ClipBuilder {
public:
    ClipBuilder(std::string name, float lengthSeconds);

    ClipBuilder& Loop(bool looping = true);
    ClipBuilder& Smooth();
    ClipBuilder& Linear();
    /// Local rotation keys as Euler degrees (Z, then X, then Y).
    ClipBuilder& Rotate(const std::string& path, std::initializer_list<Keyframe<Vector3>> eulerKeys);
    /// Local rotation keys as quaternions.
    ClipBuilder& RotateQ(const std::string& path, std::initializer_list<Keyframe<Quaternion>> keys);
    ClipBuilder& Move(const std::string& path, std::initializer_list<Keyframe<Vector3>> localPositionKeys);
    ClipBuilder& Scale(const std::string& path, std::initializer_list<Keyframe<Vector3>> localScaleKeys);
    ClipBuilder& Event(float time, std::string name);

    /// The finished clip; the builder can keep adding to it, but clips are meant to be built once.
    AnimationClipPtr Build() const { return _clip; }
    operator AnimationClipPtr() const { return _clip; }

private:
    AnimationClipPtr _clip;
    Interpolation _interpolation = Interpolation::Linear;
};

}  // namespace bc
