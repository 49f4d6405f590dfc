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
    /// All optional.
    void Configure(TrailRenderer* trailRenderer, FeedbackPlayer* onContactFeedback, FeedbackPlayer* onNecrofication);

    void EnableTrailForAttack(bool state);
    void PlayOnNecroficationRiseFeedback();
    TrailRenderer* Trail() const { return _trailRenderer; }

    void Awake() override;
    void OnTriggerEnter(Collider& other) override;

private:
    TrailRenderer* _trailRenderer = nullptr;
    FeedbackPlayer* _onContactFeedback = nullptr;
    FeedbackPlayer* _onNecrofication = nullptr;
    Ref<Player> _player;
};

}  // namespace bc
