#pragma once

#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace bc {

/// A value drawn uniformly between `min` and `max` for each new particle.
struct RandomRange {
    float min = 0.0f;
    float max = 0.0f;
    constexpr RandomRange() = default;
    constexpr RandomRange(float constant) : min(constant), max(constant) {}
    constexpr RandomRange(float lo, float hi) : min(lo), max(hi) {}
};

/// `count` particles emitted at once, `time` seconds into each cycle.
struct ParticleBurst {
    float time = 0.0f;
    int count = 0;
};

enum class ParticleShape { Sphere, Cone };

/// How a particle system looks and moves; set when the effect is built.
struct ParticleSettings {
    /// Length of one emission cycle in seconds; a looping system starts the next cycle after it.
    float duration = 1.0f;
    bool looping = false;
    bool playOnAwake = true;
    RandomRange startLifetime{1.0f};
    RandomRange startSpeed{2.0f};
    RandomRange startSize{0.2f};
    bc::Color startColor = bc::Color::White();
    /// Colour (times the start colour) at the start and at the end of each particle's life.
    bc::Color colorOverLifetimeStart = bc::Color::White();
    bc::Color colorOverLifetimeEnd = bc::Color::White();
    /// Size multiplier at the start and at the end of each particle's life.
    float sizeOverLifetimeStart = 1.0f;
    float sizeOverLifetimeEnd = 1.0f;
    /// Multiplies the world gravity (-9.81 m/s² along Y).
    float gravityModifier = 0.0f;
    /// Particles emitted per second while the cycle runs.
    float rateOverTime = 0.0f;
    std::vector<ParticleBurst> bursts;
    /// [Limit: >= 0] Emission stops while this many particles are alive.
    int maxParticles = 1000;
    ParticleShape shape = ParticleShape::Sphere;
    /// Sphere: particles start inside this radius and fly outwards. Cone: radius of the base.
    float shapeRadius = 0.1f;
    /// Cone: half-angle in degrees around the object's up axis.
    float coneAngle = 25.0f;
    /// Scales every particle's size (enemies scale their hit effect with their size).
    float sizeMultiplier = 1.0f;
};

/// One live particle, in world space.
struct Particle {
    Vector3 position;
    Vector3 velocity;
    bc::Color startColor;
    float startSize = 0.0f;
    float age = 0.0f;
    float lifetime = 1.0f;

    /// 0 at birth, 1 at death.
    float NormalizedAge() const { return lifetime > 0.0f ? age / lifetime : 1.0f; }
};

/// An effect of small camera-facing particles emitted from the object's position, scaled by its
/// transform's (mean lossy) scale: emission radius, start speed and size grow with it. The particles
/// are simulated in world space once per frame (in LateUpdate, after the object has moved);
/// the renderer only draws them. With `playOnAwake` the effect plays when it starts (unless Play
/// was called first) and again each time its object is re-activated; deactivating clears it.
/// An idle system (not emitting, no particle alive) costs the frame nothing: its LateUpdate
/// sleeps until `Play` or `Emit`.
class ParticleSystem : public Component {
public:
    ParticleSettings& Settings() { return _settings; }
    const ParticleSettings& Settings() const { return _settings; }
    void SetSettings(ParticleSettings s) { _settings = std::move(s); }

    float Duration() const { return _settings.duration; }
    /// The longest a particle lives (the upper end of the start lifetime).
    float StartLifetime() const { return _settings.startLifetime.max; }

    /// Starts a new cycle from its beginning (bursts fire again); running particles stay.
    void Play();
    /// Ends emission; particles already alive finish their lives unless `clear` is set.
    void Stop(bool clear = false);
    /// Emitting, or particles still alive.
    bool IsPlaying() const { return _emitting || !_particles.empty(); }
    bool IsEmitting() const { return _emitting; }
    /// Emits `count` particles at once, outside the cycle.
    void Emit(int count);
    void Clear() { _particles.clear(); }

    const std::vector<Particle>& Particles() const { return _particles; }
    int ParticleCount() const { return static_cast<int>(_particles.size()); }
    /// The particle's current size and colour after the over-lifetime curves.
    float SizeOf(const Particle& p) const;
    bc::Color ColorOf(const Particle& p) const;

    /// Advances the cycle and every particle by `dt` seconds (LateUpdate calls it with the frame time).
    void Simulate(float dt);

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void EmitOne();

    ParticleSettings _settings;
    std::vector<Particle> _particles;
    std::minstd_rand _rng;
    float _cycleTime = 0.0f;
    float _emitCarry = 0.0f;
    size_t _nextBurst = 0;
    bool _emitting = false;
    bool _played = false;   // Play ran at least once (the awake play does not repeat it)
    bool _started = false;
};

}  // namespace bc
