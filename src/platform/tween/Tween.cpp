/*
 * Animates properties over time by easing a 0 to 1 progress value and writing the result to a
 * target on each tick. The factories at the end hand new tweens to the current engine's service,
 * which owns them; callers get a reference for further set-up. TweenService::Tick calls Advance,
 * which waits out the delay, calls Begin once to capture start values, then Apply with the linear
 * progress. Tweens built with a target watch its life token, while those built without one track
 * several targets themselves. Ending only sets a finished flag, and the owning list is tidied
 * afterwards, so callbacks may add or kill tweens during a pass.
 */
#include "platform/tween/Tween.h"

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/graphics/Renderer.h"
#include "platform/math/Mathf.h"
#include "platform/ui/Image.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

namespace bc {

// Progress outside 0 to 1 is clamped first, so every curve starts at 0 and ends at 1. The InOut
// curves join two mirrored halves at 0.5: InOutQuad gives 0.125 at t = 0.25 and 0.875 at t = 0.75.
float Evaluate(Ease ease, float t) {
    t = Mathf::Clamp01(t);
    constexpr float pi = Mathf::Pi;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2.0f - t);
        case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: { const float u = 1.0f - t; return 1.0f - u * u * u; }
        case Ease::InOutCubic:
            return t < 0.5f ? 4.0f * t * t * t : 1.0f - 4.0f * (1.0f - t) * (1.0f - t) * (1.0f - t);
        case Ease::InSine: return 1.0f - std::cos(t * pi * 0.5f);
        case Ease::OutSine: return std::sin(t * pi * 0.5f);
        case Ease::InOutSine: return 0.5f * (1.0f - std::cos(pi * t));
        case Ease::OutBack: {
            constexpr float s = 1.70158f;
            // With u running from -1 to 0 the curve passes 1 before settling: t = 0.5 gives about
            // 1.088. Code that uses an eased value has to interpolate unclamped, or this overshoot
            // is lost.
            const float u = t - 1.0f;
            return u * u * ((s + 1.0f) * u + s) + 1.0f;
        }
    }
    // Reached only by a value without a case above, which then behaves as linear.
    return t;
}

// The token lets the tween notice the target's death without touching the target; the pointer
// serves to match it in Kill. A negative duration counts as 0, which finishes on the first advance
// after the delay.
Tween::Tween(const Object& target, float duration)
    : _target(&target), _token(target.Token()), _duration(std::max(0.0f, duration)) {}

// Leaves the token empty, which marks a tween with several targets: Kill then asks KillTarget and
// KillDead asks AnyTargetAlive.
Tween::Tween(float duration) : _target(nullptr), _duration(std::max(0.0f, duration)) {}

// False tells TweenService::Kill that the tween goes on.
bool Tween::KillTarget(const Object&, bool) { return false; }

// Returns true while the tween must stay in the service's list; on false, Tick destroys it.
bool Tween::Advance(float dt) {
    if (_finished) return false;
    if (_token && !_token->alive) {
        _finished = true;  // the target died: end silently
        return false;
    }
    if (_delay > 0.0f) {
        _delay -= dt;
        if (_delay > 0.0f) return true;
        // With a delay of 0.1 left and dt = 0.25, the delay drops to -0.15 and the tween starts
        // 0.15 in, so a chain of delays does not drift with the frame rate.
        dt = -_delay;  // the delay's leftover goes into the tween
        _delay = 0.0f;
    }
    // Begin waits until the delay is over, so start values are those the target has at that
    // moment, not when the tween was created.
    if (!_begun) {
        _begun = true;
        Begin();
    }
    _elapsed += dt;
    // A zero duration jumps straight to the end instead of dividing by zero. The cap makes the
    // last Apply receive exactly 1, which the Apply code tests for to write exact end values.
    const float t = _duration <= 0.0f ? 1.0f : std::min(1.0f, _elapsed / _duration);
    Apply(t);
    // A Kill issued from within Apply also ends up here, which keeps the completion callback from
    // running for a tween already ended.
    if (_finished) return false;  // none of its targets is left
    if (t < 1.0f) return true;
    // Set before the callback, so that a Kill of the same target from inside it skips this tween
    // instead of completing it again.
    _finished = true;
    if (_onComplete) _onComplete();
    return false;
}

// Jumps to the end, ignoring any delay left. Begin must still have run, because Apply may need
// what it captured: PunchScale ends by writing back the start scale.
void Tween::Complete() {
    if (!_begun) {
        _begun = true;
        Begin();
    }
    Apply(1.0f);
    _finished = true;
    if (_onComplete) _onComplete();
}

void TweenService::Tick(float dt) {
    // One pass advances the tweens and closes the gaps of those that ended. A callback may add
    // tweens (they wait for the next tick, past `count`) or kill any (Kill skips the gaps).
    const size_t count = _tweens.size();
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i) {
        // The raw pointer stays valid if a callback adds tweens and the vector reallocates, since
        // only the owning pointers move.
        Tween* t = _tweens[i].get();
        if (t->Advance(dt)) {
            // With A, B, C where B ends, C moves to slot 1 and leaves a null in slot 2. Order is
            // kept.
            if (kept != i) _tweens[kept] = std::move(_tweens[i]);
            ++kept;
        } else {
            _tweens[i].reset();
        }
    }
    // Tweens added during the pass slide down behind the survivors without being advanced; those
    // already killed are dropped by the resize. If nothing ended, kept equals i, and a unique_ptr
    // moved onto itself keeps its object.
    for (size_t i = count; i < _tweens.size(); ++i)
        if (!_tweens[i]->_finished) _tweens[kept++] = std::move(_tweens[i]);
    _tweens.resize(kept);
}

void TweenService::Kill(const Object& target, bool complete) {
    // The count is taken once, so tweens that a completion callback adds are not hit by this same
    // kill.
    const size_t count = _tweens.size();
    for (size_t i = 0; i < count; ++i) {
        Tween* t = _tweens[i].get();
        if (!t || t->_finished) continue;
        if (!t->_token) {
            // Several targets: the tween ends once the last of them is killed.
            if (!t->KillTarget(target, complete)) continue;
            if (complete) {
                // KillTarget has already dealt with the end values, so only the callback is left
                // to run; the flag goes first so that a nested Kill passes over this tween.
                t->_finished = true;
                if (t->_onComplete) t->_onComplete();
            }
            t->_finished = true;
            continue;
        }
        if (t->_target != &target) continue;
        // Completing writes to the target, so a tween whose target has died is only marked as
        // finished.
        if (complete && t->_token->alive) t->Complete();
        t->_finished = true;
    }
    // Removal happens in Tick so that a Kill from inside a completion callback is safe.
}

// Runs no callbacks. Unlike Kill it erases at once and shifts the list, so it must not be called
// from inside a Tick or Kill pass, which walk the list by index.
void TweenService::KillDead() {
    std::erase_if(_tweens, [](const std::unique_ptr<Tween>& t) {
        return !t || t->_finished || (t->_token ? !t->_token->alive : !t->AnyTargetAlive());
    });
}

MaterialColorsTween& MaterialColorsTween::Add(Renderer& renderer, bc::Color to) {
    assert(!Begun() && "MaterialColorsTween: parts are added before it begins");
    // The slot from Drive must equal the index of the part pushed next, because DrivenColor and
    // the loops use one index for both. The start colour is a placeholder until the first Apply.
    const uint32_t slot = Drive(renderer);
    _parts.push_back({bc::Color{}, to});
    // One part that cannot be driven in place is enough to make every Apply walk all parts.
    _writesSome = _writesSome || !DrivesInPlace(slot);
    ++_running;
    return *this;
}

// Works from the progress last stored by Apply, and gives the exact end colour at 1 rather than an
// interpolated one that could be off by rounding.
bc::Color MaterialColorsTween::DrivenColor(uint32_t slot) const {
    const Part& p = _parts[slot];
    return _t >= 1.0f ? p.end : bc::Color::LerpUnclamped(p.start, p.end, _eased);
}

void MaterialColorsTween::Apply(float t) {
    // Taking the count and zeroing it together subtracts each lost part once: 3 running with 1
    // lost leaves 2.
    _running -= std::exchange(_lost, 0);
    if (_running == 0) {
        EndSilently();
        return;
    }
    _t = t;
    _eased = t >= 1.0f ? 1.0f : Eased(t);
    MarkChanged();
    // Each part as its own colour tween would: start read on the first frame, then written
    // (in place by the mark above, or through the renderer).
    const bool reading = std::exchange(_reading, false);
    const auto count = static_cast<uint32_t>(_parts.size());
    if (reading || _writesSome) {
        for (uint32_t i = 0; i < count; ++i) {
            Renderer* r = Driven(i);
            // An empty slot is skipped but keeps its index, so the later parts still match their
            // slots.
            if (!r) continue;
            const bool inPlace = DrivesInPlace(i);
            if (reading) _parts[i].start = inPlace ? ColorBefore(i) : r->MaterialColor();
            if (!inPlace) r->SetMaterialColor(DrivenColor(i));
        }
    }
    if (t < 1.0f) return;
    ReleaseAll();  // each keeps its end colour
    _running = 0;
}

// Releases every part that drives this renderer, which may have been added more than once. The
// result is true once no part is running; with 3 parts and one matching, 2 go on and it is false.
bool MaterialColorsTween::KillTarget(const Object& target, bool complete) {
    for (uint32_t i = 0; i < _parts.size(); ++i) {
        Renderer* r = Driven(i);
        if (!r || static_cast<const Object*>(r) != &target) continue;
        Release(i);
        if (complete && r->IsAlive()) r->SetMaterialColor(_parts[i].end);
        --_running;
    }
    return _running == 0;
}

namespace {

TweenService& Service() { return Engine::Current().Tweens(); }

// The properties the factories below tween.
struct WorldPosition {
    static Vector3 Read(Transform& t) { return t.Position(); }
    static void Write(Transform& t, const Vector3& p) { t.SetPosition(p); }
};
struct LocalPosition {
    static Vector3 Read(Transform& t) { return t.LocalPosition(); }
    static void Write(Transform& t, const Vector3& p) { t.SetLocalPosition(p); }
};
struct LocalScale {
    static Vector3 Read(Transform& t) { return t.LocalScale(); }
    static void Write(Transform& t, const Vector3& s) { t.SetLocalScale(s); }
};
struct WorldRotation {
    static Quaternion Read(Transform& t) { return t.Rotation(); }
    static void Write(Transform& t, const Quaternion& q) { t.SetRotation(q); }
};
struct LocalRotation {
    static Quaternion Read(Transform& t) { return t.LocalRotation(); }
    static void Write(Transform& t, const Quaternion& q) { t.SetLocalRotation(q); }
};
struct MaterialColor {
    static bc::Color Read(Renderer& r) { return r.MaterialColor(); }
    static void Write(Renderer& r, const bc::Color& c) { r.SetMaterialColor(c); }
};
struct ImageColor {
    static bc::Color Read(Image& i) { return i.Color(); }
    static void Write(Image& i, const bc::Color& c) { i.SetColor(c); }
};

template <class V, class T, class Access>
ValueTween<V>& AddProperty(T& target, V to, float duration) {
    // The service destroys the tween when it ends, so the returned reference is for set-up and
    // must not be kept beyond that.
    return Service().Add<PropertyTween<V, T, Access>>(target, duration, to);
}

/// Custom tweens whose value is not a plain interpolation.
class FunctionTween : public Tween {
public:
    using BeginFn = std::function<void()>;
    using ApplyFn = std::function<void(float linearT, float easedT)>;
    // The callbacks may hold a reference to the target, because Advance stops calling them once
    // the target's token is dead.
    FunctionTween(const Object& target, float duration, BeginFn begin, ApplyFn apply)
        : Tween(target, duration), _begin(std::move(begin)), _apply(std::move(apply)) {}

protected:
    void Begin() override { _begin(); }
    // Both values are passed on: the linear one tells when the end is reached, the eased one
    // shapes the motion.
    void Apply(float t) override { _apply(t, Eased(t)); }

private:
    BeginFn _begin;
    ApplyFn _apply;
};

Tween& JumpImpl(Transform& target, Vector3 to, float power, int numJumps, float duration, bool local) {
    // Shared by the two lambdas: the first fills it when the tween begins, the second reads it on
    // each frame.
    auto start = std::make_shared<Vector3>();
    const int jumps = std::max(1, numJumps);
    auto get = [&target, local] { return local ? target.LocalPosition() : target.Position(); };
    auto set = [&target, local](Vector3 p) { local ? target.SetLocalPosition(p) : target.SetPosition(p); };
    return Service().Add<FunctionTween>(
        target, duration, [start, get] { *start = get(); },
        [start, to, power, jumps, set](float t, float eased) {
            if (t >= 1.0f) {
                set(to);
                return;
            }
            Vector3 p = Vector3::LerpUnclamped(*start, to, eased);
            // Each arc is a parabola over its share of the time, peaking at `power`.
            const float phase = t * static_cast<float>(jumps);
            // The fraction of the current jump. With 2 jumps and power 3, t = 0.25 gives f = 0.5
            // and a lift of 3, the top of the first arc; t = 0.5 gives f = 0 and no lift. The arcs
            // follow linear time, so the ease alters only the travel beneath them.
            const float f = phase - std::floor(phase);
            p.y += power * 4.0f * f * (1.0f - f);
            set(p);
        });
}

}  // namespace

namespace tween {

ValueTween<Vector3>& Move(Transform& target, Vector3 to, float duration) {
    return AddProperty<Vector3, Transform, WorldPosition>(target, to, duration);
}

ValueTween<Vector3>& LocalMove(Transform& target, Vector3 to, float duration) {
    return AddProperty<Vector3, Transform, LocalPosition>(target, to, duration);
}

ValueTween<Vector3>& Scale(Transform& target, Vector3 to, float duration) {
    return AddProperty<Vector3, Transform, LocalScale>(target, to, duration);
}

// The angles become one orientation up front, so whole extra turns in them are not played out.
ValueTween<Quaternion>& Rotate(Transform& target, Vector3 eulerTo, float duration) {
    return AddProperty<Quaternion, Transform, WorldRotation>(target, Quaternion::Euler(eulerTo), duration);
}

ValueTween<Quaternion>& LocalRotate(Transform& target, Vector3 eulerTo, float duration) {
    return LocalRotate(target, Quaternion::Euler(eulerTo), duration);
}

ValueTween<Quaternion>& LocalRotate(Transform& target, Quaternion to, float duration) {
    return AddProperty<Quaternion, Transform, LocalRotation>(target, to, duration);
}

Tween& LookAt(Transform& target, Vector3 worldPoint, float duration) {
    auto from = std::make_shared<Quaternion>();
    auto to = std::make_shared<Quaternion>();
    return Service().Add<FunctionTween>(
        target, duration,
        [&target, from, to, worldPoint] {
            *from = target.Rotation();
            // Direction and end rotation are fixed when the tween begins; later movement of the
            // target does not re-aim it. A point closer than about 1e-6 gives no usable direction,
            // so the rotation stays as it was.
            const Vector3 dir = worldPoint - target.Position();
            *to = dir.SqrMagnitude() < 1e-12f ? *from : Quaternion::LookRotation(dir);
        },
        [&target, from, to](float t, float eased) {
            target.SetRotation(t >= 1.0f ? *to : Quaternion::SlerpUnclamped(*from, *to, eased));
        });
}

Tween& Jump(Transform& target, Vector3 to, float jumpPower, int numJumps, float duration) {
    return JumpImpl(target, to, jumpPower, numJumps, duration, false);
}

Tween& LocalJump(Transform& target, Vector3 to, float jumpPower, int numJumps, float duration) {
    return JumpImpl(target, to, jumpPower, numJumps, duration, true);
}

Tween& PunchScale(Transform& target, Vector3 punch, float duration, int vibrato, float elasticity) {
    auto start = std::make_shared<Vector3>();
    // Vibrato counts full waves per unit of duration, with at least one wave: 10 over 0.3 gives 3,
    // and 10 over 0.05 would give 0.5 but is raised to 1.
    const float swings = std::max(1.0f, static_cast<float>(vibrato) * std::max(duration, 0.0f));
    const float elastic = Mathf::Clamp01(elasticity);
    Tween& t = Service().Add<FunctionTween>(
        target, duration, [start, &target] { *start = target.LocalScale(); },
        [start, &target, punch, swings, elastic](float t, float) {
            if (t >= 1.0f) {
                target.SetLocalScale(*start);
                return;
            }
            float wave = std::sin(t * swings * 2.0f * Mathf::Pi);
            if (wave < 0.0f) wave *= elastic;  // the swing back past the start
            // The factor 1 - t fades the swings out. With 3 waves the first peak is at t = 1/12
            // and reaches about 0.92 of the punch.
            target.SetLocalScale(*start + punch * (wave * (1.0f - t)));
        });
    // The wave ignores the eased value, so choosing another ease afterwards does not change the
    // punch.
    t.Ease(bc::Ease::Linear);
    return t;
}

ValueTween<bc::Color>& Color(Renderer& target, bc::Color to, float duration) {
    return AddProperty<bc::Color, Renderer, MaterialColor>(target, to, duration);
}

ValueTween<bc::Color>& Color(Image& target, bc::Color to, float duration) {
    return AddProperty<bc::Color, Image, ImageColor>(target, to, duration);
}

// Starts without parts; the caller chains Add for each renderer before the tween begins.
MaterialColorsTween& Colors(float duration) { return Service().Add<MaterialColorsTween>(duration); }

// The owner is not itself changed here: it supplies the token that ends the tween when the owner
// dies, and the address by which Kill finds it.
ValueTween<float>& To(const Object& owner, std::function<float()> get, std::function<void(const float&)> set, float to,
                      float duration) {
    return Service().Add<FunctionValueTween<float>>(owner, duration, std::move(get), std::move(set), to);
}

void Kill(const Object& target, bool complete) { Service().Kill(target, complete); }

}  // namespace tween

}  // namespace bc
