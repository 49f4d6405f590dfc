/*
 * Tints the body with a randomly drawn colour each time the component is enabled, and spawns a hit
 * effect as its child on request. `Configure` has to come first, as the draw is skipped without a
 * renderer or colours.
 */
#include "enemies/EnemyVisualEffectsManager.h"

#include "platform/core/Random.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/graphics/Renderer.h"

namespace bc {

void EnemyVisualEffectsManager::Configure(const Config& config) {
    _meshRenderer = config.meshRenderer;
    _damageParticles = config.damageParticles;
    _enemyMaterials = config.enemyMaterials;
}

void EnemyVisualEffectsManager::OnEnable() { SetRandomMaterial(); }

void EnemyVisualEffectsManager::SetRandomMaterial() {
    if (_enemyMaterials.empty() || !_meshRenderer) return;
    // The upper bound must be exclusive: 3 colours allow indices 0 to 2.
    const int index = Random::Range(0, static_cast<int>(_enemyMaterials.size()));
    _meshRenderer->SetMaterialColor(_enemyMaterials[static_cast<size_t>(index)]);
}

void EnemyVisualEffectsManager::ShowDamage() {
    if (!_damageParticles) return;
    ParticleSystem& effect = Instantiate(_damageParticles, &GetTransform());
    effect.Play();
    Destroy(&effect.GetGameObject(), effect.Duration());
}

}  // namespace bc
