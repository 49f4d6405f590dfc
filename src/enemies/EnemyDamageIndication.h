#pragma once

#include "platform/core/Component.h"
#include "platform/core/Prefab.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"

#include <memory>
#include <vector>

namespace bc {

class ParticleSystem;
class Renderer;
class Rigidbody;

/// The hit flash of an enemy or a minion: body and armour flash to a punch colour and fade back.
/// Also knocks armour pieces off as health falls (`DamageIndication`).
class EnemyDamageIndication : public Component {
public:
    /// Chance that a hit throws a chip off.
    static constexpr float PartsLooseChance = 0.2f;

    struct Config {
        /// Armour that can be knocked off, in order; each kinematic and parented while worn, its
        /// collider off.
        std::vector<Rigidbody*> looseEquipmentParts;
        Template<ParticleSystem> onDamageParticles;
        Template<Rigidbody> onDamageParts;
        Renderer* meshRenderer = nullptr;
        std::vector<Renderer*> armorParts;
        Color colorToPunch = Color::White();
    };
    /// Called once by the prefab builder, before the object wakes.
    void Configure(const Config& config);

    /// Flashes body and armour: 0.3 s to the punch colour, 0.3 s back to their own colours (each
    /// part of the body to its own).
    void ShowDamage();
    /// Knocks off the pieces that this much health no longer holds, and plays the hit effect.
    void DamageIndication(float currentHp, float maxHp);
    /// The pieces still worn.
    size_t LooseEquipmentPartCount() const { return _looseEquipmentParts.size(); }

    void Start() override;

private:
    void CheckForLoosingPart(float currentHp, float maxHp);
    void LoosePart(Rigidbody* part);
    void CheckForOnDamageParts();

    std::vector<Ref<Rigidbody>> _looseEquipmentParts;
    Template<ParticleSystem> _onDamageParticles;
    Template<Rigidbody> _onDamageParts;
    Ref<Renderer> _meshRenderer;
    std::vector<Ref<Renderer>> _armorParts;
    Color _colorToPunch = Color::White();
    /// Every flashed renderer and the colour it fades back to, recorded at start: the body's
    /// parts, then the armour. Shared with the fades still running, which may outlive this.
    struct OwnColors {
        std::vector<Ref<Renderer>> body;
        std::vector<Color> bodyColors;
        std::vector<Ref<Renderer>> armor;
        std::vector<Color> armorColors;
    };
    std::shared_ptr<const OwnColors> _ownColors;
};

}  // namespace bc
