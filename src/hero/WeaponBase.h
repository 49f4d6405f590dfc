#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace bc {

class FeedbackPlayer;
class Player;
class TrailRenderer;

/// Every weapon object: reports enemies its volume touches to the hero's melee attack, shows a
/// trail while swinging and plays the weapon's effect bundles.
class WeaponBase : public Component {
public:
    /// What the weapon builder wires, all optional and all the weapon's own children.
    struct Config {
        TrailRenderer* trailRenderer = nullptr;
        FeedbackPlayer* onContactFeedback = nullptr;
        FeedbackPlayer* onNecrofication = nullptr;
    };
    /// Called once by the weapon builder, before the weapon wakes.
    void Configure(const Config& config);

    void EnableTrailForAttack(bool state);
    void PlayOnNecroficationRiseFeedback();
    TrailRenderer* Trail() const { return _trailRenderer; }

    void Awake() override;
    /// While a swing's damaging window is open, hurts the enemies the volume already touches:
    /// a blade that entered a body before the window opened still lands.
    void FixedUpdate() override;
    void OnTriggerEnter(Collider& other) override;

private:
    /// The hub when the hero lives; null otherwise.
    Player* LivingPlayer();

    TrailRenderer* _trailRenderer = nullptr;
    FeedbackPlayer* _onContactFeedback = nullptr;
    FeedbackPlayer* _onNecrofication = nullptr;
    Ref<Player> _player;
};

}  // namespace bc
