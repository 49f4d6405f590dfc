#include "hero/WeaponBase.h"

#include "enemies/EnemyBase.h"
#include "hero/Player.h"
#include "hero/PlayerAttackModule.h"
#include "hero/PlayerMeleeAttack.h"
#include "hero/PlayerStats.h"
#include "hero/UnitAnimator.h"
#include "platform/feedback/FeedbackPlayer.h"
#include "platform/graphics/TrailRenderer.h"
#include "platform/physics/Collider.h"

namespace bc {

void WeaponBase::Configure(TrailRenderer* trailRenderer, FeedbackPlayer* onContactFeedback,
                           FeedbackPlayer* onNecrofication) {
    _trailRenderer = trailRenderer;
    _onContactFeedback = onContactFeedback;
    _onNecrofication = onNecrofication;
}

void WeaponBase::Awake() {
    if (_onContactFeedback) _onContactFeedback->Initialization();
    if (_onNecrofication) _onNecrofication->Initialization();
    _player.Reset(&Player::Instance());
}

void WeaponBase::EnableTrailForAttack(bool state) {
    if (_trailRenderer) _trailRenderer->SetEnabled(state);
}

void WeaponBase::PlayOnNecroficationRiseFeedback() {
    if (_onNecrofication) _onNecrofication->PlayFeedbacks();
}

void WeaponBase::OnTriggerEnter(Collider& other) {
    // A weapon created before the hero's hub (or kept across a reload) finds the current one.
    if (!_player) _player.Reset(&Player::Instance());
    Player& player = *_player;
    if (!player.Stats() || player.Stats()->IsDead()) return;
    EnemyBase* enemy = other.GetGameObject().GetComponent<EnemyBase>();
    if (!enemy) return;
    if (PlayerAttackModule* module = player.AttackModule(); module && module->MeleeAttack())
        module->MeleeAttack()->Attack(enemy);
    UnitAnimator* animator = player.UnitAnimator();
    if (animator && animator->IsAttackAnimationPlaying() && _onContactFeedback) _onContactFeedback->PlayFeedbacks();
}

}  // namespace bc
