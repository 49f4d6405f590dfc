#pragma once

#include "platform/core/Component.h"
#include "platform/core/Prefab.h"
#include "platform/math/Color.h"

#include <vector>

namespace bc {

class ParticleSystem;
class Renderer;

/// Gives each enemy one of its kind's looks at random, and plays the hit effect.
class EnemyVisualEffectsManager : public Component {
public:
    /// `meshRenderer`: the body (all parts tinted together); `enemyMaterials`: the looks to pick
    /// from (empty keeps the template's look); `damageParticles`: the hit effect.
    void Configure(Renderer* meshRenderer, Template<ParticleSystem> damageParticles, std::vector<Color> enemyMaterials);

    /// Plays a copy of the hit effect on the enemy; the copy removes itself after its duration.
    void ShowDamage();

    void OnEnable() override;

private:
    void SetRandomMaterial();

    Renderer* _meshRenderer = nullptr;
    Template<ParticleSystem> _damageParticles;
    std::vector<Color> _enemyMaterials;
};

}  // namespace bc
