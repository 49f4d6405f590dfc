#pragma once

#include "platform/core/Object.h"
#include "platform/graphics/Renderer.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

#include <functional>
#include <memory>
#include <vector>

namespace bc {

class Image;
class Transform;

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InSine, OutSine, InOutSine, OutBack };

/// Eased progress for t in [0, 1].
float Evaluate(Ease ease, float t);

/// One running tween. Returned by the factories in `tween::` for chaining; do not keep the
/// reference beyond the statement that created it (the tween is freed once it ends).
class Tween {
public:
    virtual ~Tween() = default;

    Tween& Ease(bc::Ease ease) {
        _ease = ease;
        return *this;
    }
    Tween& Delay(float seconds) {
        _delay = seconds;
        return *this;
    }
    /// Called once when the tween reaches its end (not when it is killed).
    Tween& OnComplete(std::function<void()> fn) {
        _onComplete = std::move(fn);
        return *this;
    }
    /// The object the tween is tied to; null for a tween of several targets.
    const Object* Target() const { return _target; }
    bool Finished() const { return _finished; }

protected:
    Tween(const Object& target, float duration);
    /// A tween of several targets, each with a life of its own: it watches them itself
    /// (`EndSilently` once none is left) and answers `Kill` through `KillTarget`.
    explicit Tween(float duration);
    /// Called when the delay has passed: record the start value unless one was given.
    virtual void Begin() = 0;
    /// Applies linear progress `t` in [0, 1] (the ease is applied by `Eased`).
    virtual void Apply(float t) = 0;
    /// For a tween of several targets: ends what it does to `target`, jumping it to its end
    /// first with `complete`. True when nothing is left to run after that.
    virtual bool KillTarget(const Object& target, bool complete);
    /// For a tween of several targets: true while any of them lives.
    virtual bool AnyTargetAlive() const { return false; }
    float Eased(float t) const { return Evaluate(_ease, t); }
    bool Begun() const { return _begun; }
    /// Ends the tween without completing it (its targets are gone).
    void EndSilently() { _finished = true; }

private:
    friend class TweenService;
    /// Advances by `dt`; returns false once the tween has ended (completed, killed or orphaned).
    bool Advance(float dt);
    /// Jumps to the end and calls OnComplete.
    void Complete();

    const Object* _target;
    /// Null for a tween of several targets.
    std::shared_ptr<LifeToken> _token;
    float _duration;
    float _delay = 0.0f;
    float _elapsed = 0.0f;
    bc::Ease _ease = bc::Ease::OutQuad;
    bool _begun = false;
    bool _finished = false;
    std::function<void()> _onComplete;
};

/// How a tween blends two values of its kind: straight lines, and the short arc for rotations.
inline Vector3 TweenInterpolate(const Vector3& a, const Vector3& b, float t) { return Vector3::LerpUnclamped(a, b, t); }
inline Quaternion TweenInterpolate(const Quaternion& a, const Quaternion& b, float t) { return Quaternion::SlerpUnclamped(a, b, t); }
inline bc::Color TweenInterpolate(const bc::Color& a, const bc::Color& b, float t) { return bc::Color::LerpUnclamped(a, b, t); }
inline float TweenInterpolate(const float& a, const float& b, float t) { return a + (b - a) * t; }

/// A tween of one value from a start value to an end value. How the value is read and written
/// is up to the kind of tween (a property of a transform, a renderer, two functions...).
template <class V>
class ValueTween : public Tween {
public:
    /// Starts from `value` instead of the current value, and applies it at once.
    ValueTween& From(V value) {
        _start = value;
        _hasFrom = true;
        Write(value);
        return *this;
    }
    ValueTween& Ease(bc::Ease e) { Tween::Ease(e); return *this; }
    ValueTween& Delay(float s) { Tween::Delay(s); return *this; }
    ValueTween& OnComplete(std::function<void()> fn) { Tween::OnComplete(std::move(fn)); return *this; }

protected:
    ValueTween(const Object& target, float duration, V end) : Tween(target, duration), _end(end) {}

    virtual V Read() = 0;
    virtual void Write(const V& value) = 0;
    /// The value at linear progress `t`.
    V ValueAt(float t) const { return t >= 1.0f ? _end : TweenInterpolate(_start, _end, Eased(t)); }

    void Begin() override {
        if (!_hasFrom) _start = Read();
    }
    void Apply(float t) override { Write(ValueAt(t)); }

private:
    V _start{};
    V _end;
    bool _hasFrom = false;
};

/// A value read and written through two functions.
template <class V>
class FunctionValueTween final : public ValueTween<V> {
public:
    using Getter = std::function<V()>;
    using Setter = std::function<void(const V&)>;

    FunctionValueTween(const Object& target, float duration, Getter get, Setter set, V end)
        : ValueTween<V>(target, duration, end), _get(std::move(get)), _set(std::move(set)) {}

protected:
    V Read() override { return _get(); }
    void Write(const V& value) override { _set(value); }

private:
    Getter _get;
    Setter _set;
};

/// One property of a `T`, read and written by `Access::Read(T&)` and `Access::Write(T&, V)`
/// (the flashes of hit units run thousands of these at a time: no functions to call through).
template <class V, class T, class Access>
class PropertyTween final : public ValueTween<V> {
public:
    PropertyTween(T& target, float duration, V end) : ValueTween<V>(target, duration, end), _object(&target) {}

protected:
    V Read() override { return Access::Read(*_object); }
    void Write(const V& value) override { Access::Write(*_object, value); }
    void Apply(float t) override { Access::Write(*_object, this->ValueAt(t)); }

private:
    T* _object;
};

/// The own material colours of several renderers driven as one tween (a hit flash over every
/// part of a body). Each part behaves as a colour tween of its own renderer would, all sharing
/// the tween's time, ease and delay: its start is read when the tween begins, and the parts are
/// written in the order they were added. A part whose renderer is destroyed is dropped on its
/// own; `Kill(renderer)` ends that renderer's part alone. OnComplete runs once, at the end of
/// the tween, if any part is left to reach it.
///
/// The parts are touched when the tween begins and when it ends: in between their colours are
/// driven (`ColorDriver`), worked out from the tween's progress whenever they are read.
class MaterialColorsTween final : public Tween, private ColorDriver {
public:
    explicit MaterialColorsTween(float duration) : Tween(duration) {}
    /// Parts still running keep the colour they show.
    ~MaterialColorsTween() override { ReleaseAll(); }

    /// Adds a part; only before the tween's first frame.
    MaterialColorsTween& Add(Renderer& renderer, bc::Color to);
    void Reserve(size_t parts) {
        _parts.reserve(parts);
        ReserveSlots(parts);
    }
    size_t PartCount() const { return _parts.size(); }
    MaterialColorsTween& Ease(bc::Ease e) { Tween::Ease(e); return *this; }
    MaterialColorsTween& Delay(float s) { Tween::Delay(s); return *this; }
    MaterialColorsTween& OnComplete(std::function<void()> fn) { Tween::OnComplete(std::move(fn)); return *this; }

protected:
    void Begin() override { _reading = true; }
    void Apply(float t) override;
    bool KillTarget(const Object& target, bool complete) override;
    bool AnyTargetAlive() const override { return _running > _lost; }

private:
    bc::Color DrivenColor(uint32_t slot) const override;
    void OnRendererLost(uint32_t) override { ++_lost; }

    struct Part {
        bc::Color start;
        bc::Color end;
    };
    /// Entry i is slot i.
    std::vector<Part> _parts;
    float _t = 0.0f;
    float _eased = 0.0f;
    /// Parts not ended, counting those whose renderer is gone since the last frame (`_lost`):
    /// the tween learns of those on its next frame.
    size_t _running = 0;
    size_t _lost = 0;
    /// Set by Begin: the next Apply first reads each part's start.
    bool _reading = false;
    /// Some part's renderer has no plain colour: such parts are written every frame.
    bool _writesSome = false;
};

/// Advances every tween once per frame.
class TweenService {
public:
    template <class T, class... Args>
    T& Add(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        _tweens.push_back(std::move(owned));
        return ref;
    }
    /// Tweens added during a tick start advancing in the next one.
    void Tick(float dt);
    /// Ends every tween of `target`; with `complete` they jump to their end and call OnComplete.
    void Kill(const Object& target, bool complete);
    void KillDead();
    size_t Count() const { return _tweens.size(); }

private:
    std::vector<std::unique_ptr<Tween>> _tweens;
};

namespace tween {

ValueTween<Vector3>& Move(Transform& target, Vector3 to, float duration);
ValueTween<Vector3>& LocalMove(Transform& target, Vector3 to, float duration);
/// Local scale.
ValueTween<Vector3>& Scale(Transform& target, Vector3 to, float duration);
inline ValueTween<Vector3>& Scale(Transform& target, float to, float duration) {
    return Scale(target, Vector3{to, to, to}, duration);
}
/// World rotation to the given Euler angles, the short way.
ValueTween<Quaternion>& Rotate(Transform& target, Vector3 eulerTo, float duration);
/// Local rotation to the given Euler angles, the short way.
ValueTween<Quaternion>& LocalRotate(Transform& target, Vector3 eulerTo, float duration);
/// Local rotation to `to`, the short way.
ValueTween<Quaternion>& LocalRotate(Transform& target, Quaternion to, float duration);
/// Turns to face `worldPoint` (as seen when the tween begins).
Tween& LookAt(Transform& target, Vector3 worldPoint, float duration);
/// Moves to `to` (world) while adding `numJumps` arcs of `jumpPower` height.
Tween& Jump(Transform& target, Vector3 to, float jumpPower, int numJumps, float duration);
Tween& LocalJump(Transform& target, Vector3 to, float jumpPower, int numJumps, float duration);
/// Oscillates the local scale around its start value and ends there. `vibrato` swings per second;
/// `elasticity` in [0, 1] scales the swings back past the start (0: none).
Tween& PunchScale(Transform& target, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1.0f);
/// The renderer's own material colour.
ValueTween<bc::Color>& Color(Renderer& target, bc::Color to, float duration);
ValueTween<bc::Color>& Color(Image& target, bc::Color to, float duration);
/// The own material colours of several renderers as one tween; add the parts with `Add`.
MaterialColorsTween& Colors(float duration);
/// A float read and written through two functions, tied to `owner`'s life.
ValueTween<float>& To(const Object& owner, std::function<float()> get, std::function<void(const float&)> set,
                      float to, float duration);

/// Kills every tween of `target`; with `complete` they jump to their end values first.
void Kill(const Object& target, bool complete = false);

}  // namespace tween

}  // namespace bc
