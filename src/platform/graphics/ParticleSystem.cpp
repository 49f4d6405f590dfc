/*
 * Simulates an emitter's particles on the CPU. LateUpdate hands the frame time to Simulate, which
 * ages and moves the living particles, then advances the emission cycle and adds new ones through
 * Emit and EmitOne. Play resets the cycle clock, the fractional carry and the burst index that
 * Simulate works from. Play and Emit wake the LateUpdate hook, and LateUpdate puts it back to
 * sleep once nothing emits or lives.
 */
#include "platform/graphics/ParticleSystem.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"

#include <algorithm>
#include <cmath>

namespace bc {

namespace {
constexpr float kGravity = -9.81f;
// Effects draw from their own generators: spawning a puff must not shift the game's random
// sequence, or a run with effects would play differently from one without.
uint32_t NextSeed() {
    static uint32_t counter = 0x2545F491u;
    counter = counter * 1664525u + 1013904223u;
    // The low bit is set in the returned seed only, so no seed is zero while the counter keeps its
    // own sequence.
    return counter | 1u;
}
}  // namespace

void ParticleSystem::Awake() {
    _rng.seed(NextSeed());
    // Idle until played or given particles: LateUpdate would have nothing to simulate.
    if (!IsPlaying()) SleepHooks(HookLateUpdate);
}

void ParticleSystem::OnEnable() {
    // Does nothing until Start has run, which leaves the first automatic play to Start.
    if (_started && _settings.playOnAwake) Play();
}

void ParticleSystem::Start() {
    _started = true;
    if (_settings.playOnAwake && !_played) Play();
}

void ParticleSystem::OnDisable() { Stop(true); }

void ParticleSystem::Play() {
    WakeHooks(HookLateUpdate);
    _played = true;
    _emitting = true;
    _cycleTime = 0.0f;
    _emitCarry = 0.0f;
    _nextBurst = 0;
    // Simulate walks the bursts with one index and stops at the first that is not yet due, so an
    // early burst behind a later one would be held back. Bursts changed during play are not sorted
    // until the next Play.
    std::stable_sort(_settings.bursts.begin(), _settings.bursts.end(),
                     [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
}

void ParticleSystem::Stop(bool clear) {
    _emitting = false;
    if (clear) _particles.clear();
}

void ParticleSystem::Emit(int count) {
    if (count > 0) WakeHooks(HookLateUpdate);
    for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
    // At the limit the particle is dropped, not postponed: Simulate has already taken it off the
    // carry or moved past its burst.
    if (static_cast<int>(_particles.size()) >= _settings.maxParticles) return;
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    auto pick = [&](RandomRange r) { return r.min + (r.max - r.min) * unit(_rng); };

    const Transform& t = GetTransform();
    const Vector3 origin = t.Position();
    Vector3 offset, dir;
    if (_settings.shape == ParticleShape::Sphere) {
        const float z = 2.0f * unit(_rng) - 1.0f, phi = 2.0f * Mathf::Pi * unit(_rng);
        const float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
        dir = {s * std::cos(phi), z, s * std::sin(phi)};
        // The cube root spreads the starts evenly through the volume; a plain draw would crowd
        // them at the centre. A draw of 0.125 lands at half the radius.
        offset = dir * (_settings.shapeRadius * std::cbrt(unit(_rng)));
    } else {
        // Uniform over the cone's cap of directions around local up, from a point on its base.
        const float cosMax = std::cos(_settings.coneAngle * Mathf::Deg2Rad);
        const float cosT = 1.0f - unit(_rng) * (1.0f - cosMax), sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
        const float phi = 2.0f * Mathf::Pi * unit(_rng);
        // The square root does the same for the area of the base disc: a draw of 0.25 gives half
        // the radius.
        const float rr = _settings.shapeRadius * std::sqrt(unit(_rng)), phi2 = 2.0f * Mathf::Pi * unit(_rng);
        const Quaternion q = t.Rotation();
        dir = q * Vector3{sinT * std::cos(phi), cosT, sinT * std::sin(phi)};
        offset = q * Vector3{rr * std::cos(phi2), 0.0f, rr * std::sin(phi2)};
    }
    // The effect follows its transform's scale: a swirl scaled up is wider, faster and coarser.
    const Vector3 ls = t.LossyScale();
    // Absolute values keep a mirrored axis from cancelling the others: (2, 1, -3) gives 2.
    const float scale = (std::abs(ls.x) + std::abs(ls.y) + std::abs(ls.z)) / 3.0f;
    Particle p;
    p.position = origin + offset * scale;
    p.velocity = dir * (pick(_settings.startSpeed) * scale);
    p.startColor = _settings.startColor;
    p.startSize = pick(_settings.startSize) * _settings.sizeMultiplier * scale;
    // The floor keeps the lifetime positive, so dividing age by it is always defined.
    p.lifetime = std::max(1e-4f, pick(_settings.startLifetime));
    _particles.push_back(p);
}

float ParticleSystem::SizeOf(const Particle& p) const {
    return p.startSize * Mathf::Lerp(_settings.sizeOverLifetimeStart, _settings.sizeOverLifetimeEnd, p.NormalizedAge());
}

bc::Color ParticleSystem::ColorOf(const Particle& p) const {
    const Color k = Color::LerpUnclamped(_settings.colorOverLifetimeStart, _settings.colorOverLifetimeEnd,
                                         Mathf::Clamp01(p.NormalizedAge()));
    return {p.startColor.r * k.r, p.startColor.g * k.g, p.startColor.b * k.b, p.startColor.a * k.a};
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0.0f) return;
    const float fall = kGravity * _settings.gravityModifier * dt;
    // The dead leave before emission below, which frees their places under maxParticles. Particles
    // emitted in this call start at age 0 and first move in the next one.
    std::erase_if(_particles, [dt](Particle& p) {
        p.age += dt;
        return p.age >= p.lifetime;
    });
    for (Particle& p : _particles) {
        p.velocity.y += fall;
        p.position += p.velocity * dt;
    }

    float remaining = dt;
    while (_emitting && remaining > 0.0f) {
        // Cuts the frame at the cycle's end, so a long frame can span several cycles: with
        // duration 1, clock 0.9 and dt 0.3, the steps are 0.1 and 0.2. A duration of 0 or less
        // takes the whole frame as one step, after which emission ends.
        const float step = _settings.duration > 0.0f ? std::min(remaining, _settings.duration - _cycleTime) : remaining;
        _cycleTime += step;
        remaining -= step;
        while (_nextBurst < _settings.bursts.size() && _settings.bursts[_nextBurst].time <= _cycleTime)
            Emit(_settings.bursts[_nextBurst++].count);
        // Fractions carry over between frames. At 10 per second and steps of 0.016 each adds 0.16;
        // the seventh reaches 1.12, emits one and keeps 0.12.
        _emitCarry += _settings.rateOverTime * step;
        const int n = static_cast<int>(_emitCarry);
        _emitCarry -= static_cast<float>(n);
        Emit(n);
        // The tolerance lets a clock that rounding left just short of the duration still end the
        // cycle.
        if (_cycleTime >= _settings.duration - 1e-6f) {
            if (!_settings.looping || _settings.duration <= 0.0f) {
                _emitting = false;
            } else {
                _cycleTime = 0.0f;
                _nextBurst = 0;
            }
        }
    }
}

void ParticleSystem::LateUpdate() {
    Simulate(Time::DeltaTime());
    if (!IsPlaying()) SleepHooks(HookLateUpdate);
}

}  // namespace bc
