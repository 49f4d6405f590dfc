/*
 * Passes enemies touched by the weapon's trigger volumes on to the hero's PlayerMeleeAttack.
 * OnTriggerEnter reports a body as it enters, while FixedUpdate goes over the bodies already
 * inside as long as UnitAnimator says a swing's window is open. Both ask LivingPlayer first, so a
 * dead hero's weapon reports nobody. The trail and both effect bundles are skipped when they were
 * not wired.
 */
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
#include "platform/physics/Physics.h"

namespace bc {

void WeaponBase::Configure(const Config& config) {
    _trailRenderer = config.trailRenderer;
    _onContactFeedback = config.onContactFeedback;
    _onNecrofication = config.onNecrofication;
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

Player* WeaponBase::LivingPlayer() {
    // A weapon created before the hero's hub (or kept across a reload) finds the current one.
    if (!_player) _player.Reset(&Player::Instance());
    Player* player = _player.Get();
    // A hero without a Stats component counts as not living too, so callers need just one null
    // test.
    return player && player->Stats() && !player->Stats()->IsDead() ? player : nullptr;
}

void WeaponBase::FixedUpdate() {
    if (!_player) return;
    UnitAnimator* animator = _player->UnitAnimator();
    if (!animator || !animator->IsAttackAnimationPlaying()) return;
    Player* player = LivingPlayer();
    PlayerAttackModule* module = player ? player->AttackModule() : nullptr;
    PlayerMeleeAttack* melee = module ? module->MeleeAttack() : nullptr;
    if (!melee) return;
    for (Collider* volume : GetGameObject().GetComponents<Collider>()) {
        // Solid colliders on the weapon are passed over. With several trigger volumes, an enemy
        // inside two of them is offered to the melee attack twice in one step.
        if (!volume->IsTrigger()) continue;
        for (Collider* other : Physics::TriggerContacts(*volume)) {
            // Looked up on the touched collider's own object; anything without an EnemyBase there
            // gives null and is ignored.
            EnemyBase* enemy = other->GetGameObject().GetComponent<EnemyBase>();
            // The melee attack hurts each enemy once per swing, so those that entered during the
            // window are not hurt again here.
            if (enemy && melee->Attack(enemy) && _onContactFeedback) _onContactFeedback->PlayFeedbacks();
        }
    }
}

void WeaponBase::OnTriggerEnter(Collider& other) {
    Player* player = LivingPlayer();
    if (!player) return;
    EnemyBase* enemy = other.GetGameObject().GetComponent<EnemyBase>();
    if (!enemy) return;
    // The contact is reported whether or not a swing's window is open; the window check below
    // decides only about the contact effect.
    if (PlayerAttackModule* module = player->AttackModule(); module && module->MeleeAttack())
        module->MeleeAttack()->Attack(enemy);
    UnitAnimator* animator = player->UnitAnimator();
    if (animator && animator->IsAttackAnimationPlaying() && _onContactFeedback) _onContactFeedback->PlayFeedbacks();
}

}  // namespace bc
