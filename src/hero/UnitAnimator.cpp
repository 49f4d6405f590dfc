/*
 * Turns calls from the game into animator bools, triggers and controller swaps, and sends four
 * named clip events back into gameplay. Two of them open and close the damaging window that
 * WeaponBase polls, one makes the bow fire and one strikes the deposit. Configure has to run
 * before Awake, which reads the player from it and subscribes to the events. The arm rig's weight
 * is shared between the wardrobe and digging: a dig drops it to 0 and remembers the earlier weight
 * until the dig ends.
 */
#include "hero/UnitAnimator.h"

#include "hero/Player.h"
#include "hero/PlayerAttackModule.h"
#include "hero/PlayerHarvestModule.h"
#include "hero/Bow.h"
#include "hero/PlayerEquipmentManager.h"
#include "hero/PlayerMeleeAttack.h"
#include "hero/PlayerRangeAttack.h"
#include "hero/SwordOneHanded.h"
#include "platform/anim/RigLayer.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Random.h"
#include "resources/HarvestableUnitBase.h"

namespace bc {

void UnitAnimator::Configure(const Config& config) {
    _player = config.player;
    _meleeAnimatorController = config.meleeController;
    _rangedAnimatorController = config.rangedController;
    _armsRigBuilder = config.armsRig;
}

void UnitAnimator::Awake() {
    _animator = GetComponent<bc::Animator>();
    // Looked up once, so the hero's harvest module must already be available when this wakes;
    // while the pointer is null, dig strikes do nothing.
    if (_player) _harvestModule = _player->HarvestModule();
    if (!_animator) return;
    AnimationEvents& events = _animator->Events();
    events.On("AttackAnimationStarted", *this, [this] { AttackAnimationStarted(); });
    events.On("AttackAnimationEnded", *this, [this] { AttackAnimationEnded(); });
    events.On("ArrowAnimationShoted", *this, [this] { ArrowAnimationShoted(); });
    events.On("DigAnimationShoted", *this, [this] { DigAnimationShoted(); });
}

void UnitAnimator::SetDirectionValue(Vector3 direction) {
    if (!_animator) return;
    _animator->SetBool(IsMoving, direction != Vector3::Zero());
    _animator->SetFloat(HashDirectionX, direction.x);
    _animator->SetFloat(HashDirectionZ, direction.z);
}

void UnitAnimator::MeleeAttack(bool state) {
    // Drawn on every call, also for `false`, so the random sequence does not depend on how often
    // the attack stops.
    const int k = Random::Range(1, 5);
    // Comes before the early return further down, so a false switches the trail off even when no
    // swing series is running.
    EnableWeaponTrail(state);
    if (state) {
        SetScytheToOneHanded();
        _isAttackingProcess = true;
        static constexpr int swings[] = {Attack1, Attack2, Attack3, Attack4};
        if (_animator) {
            // The upper bound of Range is exclusive, so k is 1 to 4 and k - 1 is a valid index.
            // With k = 3, Attack3 is raised and the other three are lowered, which leaves a single
            // swing bool up even when one series call follows another.
            _animator->SetBool(swings[k - 1], true);
            for (int i = 0; i < 4; ++i)
                if (i != k - 1) _animator->SetBool(swings[i], false);
        }
        return;
    }
    if (!_isAttackingProcess) return;
    if (_animator) {
        _animator->SetBool(Attack1, false);
        _animator->SetBool(Attack2, false);
        _animator->SetBool(Attack3, false);
        _animator->SetBool(Attack4, false);
    }
    SetScytheToTwoHanded();
    _isAttackingProcess = false;
}

void UnitAnimator::SetShootingAnimationState(bool state) {
    if (_animator) _animator->SetBool(Shooting, state);
}

void UnitAnimator::SetMeleeAnimatorController() {
    if (_animator) _animator->SetController(_meleeAnimatorController);
}

void UnitAnimator::SetRangeAnimatorController() {
    if (_animator) _animator->SetController(_rangedAnimatorController);
}

void UnitAnimator::SetDigTrigger() {
    // Only the first call of a dig records the weight. A repeated call would otherwise store the 0
    // set just below, and ResetDigTrigger would then take the rig for one that was off before the
    // dig.
    if (_armsRigBuilder && !_rigWeightBeforeDig) _rigWeightBeforeDig = _armsRigBuilder->Weight();
    SetRigWeight(0.0f);
    if (!_animator) return;
    // A DigEnd trigger that was set but not yet consumed could end the new loop at once, so it is
    // dropped before Digging is raised.
    _animator->ResetTrigger(DigEnd);
    _animator->SetTrigger(Digging);
}

void UnitAnimator::ResetDigTrigger() {
    // With a one-handed sword the rig stays off, as the wardrobe left it when the sword went on.
    // An arm rig that was off before the dig (arms swinging free) stays off.
    const bool rigWasOff = _rigWeightBeforeDig && *_rigWeightBeforeDig == 0.0f;
    // Forgotten after it has been read, so that the next dig records its own starting weight.
    _rigWeightBeforeDig.reset();
    // The rig goes back to full weight, not to the remembered number: a remembered 1 or 0.5 both
    // give 1, while a remembered 0 stays 0. If no dig was started, nothing is remembered and only
    // the sword check can keep the rig off.
    if (!IsHoldingOneHandedSword() && !rigWasOff) SetRigWeight(1.0f);
    if (!_animator) return;
    _animator->ResetTrigger(Digging);
    // The loop would otherwise go on until he moves or swings, with the pickaxe put away.
    _animator->SetTrigger(DigEnd);
}

void UnitAnimator::HandsUpPlay() {
    if (_animator) _animator->SetTrigger(HandsUp);
}

void UnitAnimator::PlayDeadAnimation() {
    const AttackModes modes = CurrentAttackModes();
    // Stopping through MeleeAttack also switches the trail off and, if a series was running,
    // returns the scythe to two hands. It uses up one random number before the death is drawn.
    if (modes.melee) MeleeAttack(false);
    if (modes.range) SetShootingAnimationState(false);
    static constexpr int deaths[] = {Dead1, Dead2, Dead3, Dead4, Dead5};
    const int r = Random::Range(1, 6);
    // Range(1, 6) gives 1 to 5, so r - 1 stays within the five entries.
    if (_animator) _animator->SetTrigger(deaths[r - 1]);
}

void UnitAnimator::PlayerRessurection() {
    if (_animator) _animator->SetTrigger(Voskrese);
}

void UnitAnimator::ResetDeathAnimation() {
    if (!_animator) return;
    // Which death was drawn is not remembered, so all five triggers are reset.
    for (int hash : {Dead1, Dead2, Dead3, Dead4, Dead5}) _animator->ResetTrigger(hash);
}

void UnitAnimator::SetRigEnableState(bool state) { SetRigWeight(state ? 1.0f : 0.0f); }

// An earlier delayed change is not cancelled: with two pending, the one whose wait ends last
// decides the weight.
void UnitAnimator::SetRigEnableStateAfterDelay(bool isArmed, float delay) {
    StartRoutine(RigEnableStateAfterDelay(isArmed, delay));
}

Routine UnitAnimator::RigEnableStateAfterDelay(bool isArmed, float delay) {
    co_await WaitSeconds(delay);
    SetRigEnableState(isArmed);
}

void UnitAnimator::SetRigWeight(float weight) {
    if (_armsRigBuilder) _armsRigBuilder->SetWeight(weight);
}

void UnitAnimator::SetIsAttackAnimationPlaying(bool value) {
    // Counts only the change from closed to open; setting true on an open window adds nothing,
    // unlike AttackAnimationStarted, which counts each start.
    if (value && !_isAttackAnimationPlaying) ++_attackWindowCount;
    _isAttackAnimationPlaying = value;
}

void UnitAnimator::AttackAnimationStarted() {
    // Every swing's start is a new window, also when a swing cuts over to the next one while open.
    ++_attackWindowCount;
    _isAttackAnimationPlaying = true;
    AudioSystem::Cue("swing", 0.45f);
}

void UnitAnimator::AttackAnimationEnded() { SetIsAttackAnimationPlaying(false); }

void UnitAnimator::ArrowAnimationShoted() { SpawnArrow(); }

void UnitAnimator::DigAnimationShoted() { StrikeNearDeposit(); }

UnitAnimator::AttackModes UnitAnimator::CurrentAttackModes() const {
    // With an attack module present the provider is not asked. An attack that exists but is
    // disabled counts as off.
    if (PlayerAttackModule* module = _player ? _player->AttackModule() : nullptr) {
        AttackModes modes;
        modes.melee = module->MeleeAttack() && module->MeleeAttack()->Enabled();
        modes.range = module->RangeAttack() && module->RangeAttack()->Enabled();
        return modes;
    }
    // Calling an empty std::function throws, hence the test before the call.
    return _attackModesProvider ? _attackModesProvider() : AttackModes{};
}

PlayerEquipmentManager* UnitAnimator::Equipment() const { return _player ? _player->EquipmentManager() : nullptr; }

void UnitAnimator::EnableWeaponTrail(bool state) {
    if (PlayerEquipmentManager* equipment = Equipment())
        if (WeaponBase* weapon = equipment->CurrentWeapon()) weapon->EnableTrailForAttack(state);
}

void UnitAnimator::SetScytheToOneHanded() {
    if (PlayerEquipmentManager* equipment = Equipment()) equipment->SetScytheToOneHanded();
}

void UnitAnimator::SetScytheToTwoHanded() {
    if (PlayerEquipmentManager* equipment = Equipment()) equipment->SetScytheToTwoHanded();
}

bool UnitAnimator::IsHoldingOneHandedSword() const {
    PlayerEquipmentManager* equipment = Equipment();
    // A dynamic_cast of a null pointer gives null, so empty hands count as holding no one-handed
    // sword.
    return equipment && dynamic_cast<SwordOneHanded*>(equipment->CurrentWeapon()) != nullptr;
}

void UnitAnimator::SpawnArrow() {
    PlayerAttackModule* module = _player ? _player->AttackModule() : nullptr;
    if (!module || !module->RangeAttack()) return;
    module->RangeAttack()->Attack();
    // The current weapon can be of another kind or null, and the cast filters out both, so only a
    // bow plays the effect.
    if (PlayerEquipmentManager* equipment = Equipment())
        if (Bow* bow = dynamic_cast<Bow*>(equipment->CurrentWeapon())) bow->PlayOnShootFeedback();
}

void UnitAnimator::StrikeNearDeposit() {
    // A strike of a loop that is being left (the pickaxe shrinking away) digs nothing.
    if (!_harvestModule || !_harvestModule->IsHarvesting()) return;
    HarvestableUnitBase* deposit = _harvestModule->HarvestableUnitNear();
    if (!deposit) return;
    // Each accepted strike event gives one shake and one DropPart call, so the clip's events set
    // the pace of digging.
    deposit->VibrateOnPlayerAnimation();
    deposit->DropPart();
}

}  // namespace bc
