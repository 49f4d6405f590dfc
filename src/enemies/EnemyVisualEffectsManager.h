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
    /// What the prefab builder wires.
    struct Config {
        Renderer* meshRenderer = nullptr;           ///< the body (all parts tinted together), this enemy's own
        Template<ParticleSystem> damageParticles;   ///< the hit effect
        std::vector<Color> enemyMaterials;          ///< the looks to pick from; empty keeps the template's look
    };
    /// Called once by the prefab builder, before the object wakes.
    void Configure(const Config& config);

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
