#pragma once

#include "platform/core/Component.h"
#include "platform/core/Prefab.h"
#include "platform/core/Ref.h"

#include <vector>

namespace bc {

class EnemyBase;
class ParticleSystem;
class Rigidbody;

/// A flying arrow: pushed once along its forward axis when it appears, stopped by obstacles,
/// hurting enemies (the hero's arrows) or the hero (anyone else's); it shrinks away after a hit
/// and vanishes on its own after its lifetime.
class MissileBase : public Component {
public:
    /// The physics layer of scenery that stops missiles.
    static constexpr int ObstacleLayer = 11;
    /// Seconds a stopped arrow takes to shrink before it is removed.
    static constexpr float VanishSeconds = 0.3f;

    struct Config {
        float damage = 10.0f;
        float lifeTime = 3.0f;       ///< seconds until an arrow that hit nothing is removed
        float startForce = 20.0f;    ///< impulse along the forward axis at launch
        Template<ParticleSystem> destroyEffect;  ///< optional puff where it hits
    };
    /// Called once by the arrow prefab builder, before the object wakes.
    void Configure(const Config& config);

    float Damage() const { return _damage; }
    void SetDamage(float damage) { _damage = damage; }
    bool IsPlayerShoted() const { return _isPlayerShoted; }
    void SetIsPlayerShoted(bool value) { _isPlayerShoted = value; }
    /// Whether it has hit something and is shrinking away.
    bool HasHit() const { return _hasHit; }

    /// The launch: schedules the removal and gives the push; once, when it first becomes active.
    void OnEnable() override;
    void OnTriggerEnter(Collider& other) override;

private:
    void HitHandling();

    float _damage = 10.0f;
    float _lifeTime = 3.0f;
    float _startForce = 20.0f;
    Template<ParticleSystem> _destroyEffect;
    Rigidbody* _rigidbody = nullptr;
    bool _isPlayerShoted = false;
    bool _launched = false;
    bool _hasHit = false;
    // A stopped arrow keeps its volume while it shrinks; whoever it has hurt is not hurt again.
    std::vector<const Component*> _hurt;
};

}  // namespace bc
