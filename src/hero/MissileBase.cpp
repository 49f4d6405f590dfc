/*
 * Launches an arrow once, then turns trigger contacts into damage and one vanishing sequence.
 * OnEnable starts the removal timer and gives the push; OnTriggerEnter decides whether a contact
 * counts, and HitHandling stops the body. Two guards work separately: _hurt limits damage to once
 * per victim, while _hasHit limits the sound, puff and shrink to the first hit.
 */
#include "hero/MissileBase.h"

#include "enemies/EnemyBase.h"
#include "hero/Player.h"
#include "hero/PlayerStats.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Tween.h"
#include "ui/DamageNumbers.h"

#include <algorithm>

namespace bc {

namespace {
constexpr float VanishScale = 0.1f;
}  // namespace

void MissileBase::Configure(const Config& config) {
    _damage = config.damage;
    _lifeTime = config.lifeTime;
    _startForce = config.startForce;
    _destroyEffect = config.destroyEffect;
}

void MissileBase::OnEnable() {
    // Enabling the object again must not add a second impulse or removal timer.
    if (_launched) return;
    _launched = true;
    AudioSystem::Cue("arrow", 0.6f);
    // A hit does not cancel this timer: with a 3 s lifetime, an arrow that hits at 2.9 s goes
    // before its 0.3 s shrink ends.
    Destroy(&GetGameObject(), _lifeTime);
    _rigidbody = GetComponent<Rigidbody>();
    if (_rigidbody) _rigidbody->AddForce(GetTransform().Forward() * _startForce, ForceMode::Impulse);
}

void MissileBase::OnTriggerEnter(Collider& other) {
    GameObject& go = other.GetGameObject();
    if (go.Layer() == ObstacleLayer) {
        HitHandling();
        return;
    }
    // The shooter's side picks the type looked for, so the hero's arrow touching the hero finds no
    // victim and flies on.
    const Component* victim = nullptr;
    if (_isPlayerShoted) victim = go.GetComponent<EnemyBase>();
    else victim = go.GetComponent<Player>();
    if (!victim || std::find(_hurt.begin(), _hurt.end(), victim) != _hurt.end()) return;
    _hurt.push_back(victim);
    HitHandling();
    if (_isPlayerShoted) {
        EnemyBase* enemy = go.GetComponent<EnemyBase>();
        // Read before the damage, so that only the hit that takes the enemy from alive to dead
        // reports a killing blow.
        const bool wasAlive = !enemy->HasDied();
        enemy->TakeDamage(_damage);
        if (wasAlive && enemy->HasDied())
            if (DamageNumbers* numbers = DamageNumbers::InstanceIfAny()) numbers->KillingBlow(_damage, enemy->MaxHp());
    } else if (PlayerStats* stats = go.GetComponent<Player>()->Stats()) {
        stats->TakeDamage(_damage);
    }
}

void MissileBase::HitHandling() {
    if (_rigidbody) _rigidbody->SetVelocity(Vector3::Zero());
    // The puff and the shrink belong to the first hit; later ones only stop it again.
    if (_hasHit) return;
    _hasHit = true;
    AudioSystem::Cue("arrow_hit", 0.6f);
    if (_destroyEffect) {
        ParticleSystem& effect = Instantiate(_destroyEffect, GetTransform().Position(), Quaternion::Identity());
        effect.Play();
        // Removed once its last particle has faded, not when it stops emitting.
        Destroy(&effect.GetGameObject(), effect.Duration() + effect.StartLifetime());
    }
    GameObject* self = &GetGameObject();
    tween::Scale(GetTransform(), VanishScale, VanishSeconds).OnComplete([self] { Destroy(self); });
}

}  // namespace bc
