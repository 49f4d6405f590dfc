/*
 * Polls whether the hero may dig and swaps his tools through tweens when the answer changes.
 * SetHarvestableUnitNear starts one check loop and subscribes to the deposit's harvested event,
 * which leads back to the same method with null. On each pass the loop calls StopDigging,
 * StartDigging or neither, and the shared `_isHarvesting` flag keeps the animations from
 * restarting during a dig. Configure must come before Start, which measures the pickaxe.
 */
#include "hero/PlayerHarvestModule.h"

#include "enemies/EnemySpawner.h"
#include "hero/Player.h"
#include "hero/PlayerAttackModule.h"
#include "hero/PlayerBackpack.h"
#include "hero/PlayerEquipmentManager.h"
#include "hero/PlayerMover.h"
#include "hero/PlayerRangeAttack.h"
#include "hero/UnitAnimator.h"
#include "hero/WeaponBase.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Joystick.h"
#include "resources/HarvestableUnitBase.h"

namespace bc {

void PlayerHarvestModule::Configure(const Config& config) {
    _player = config.player;
    _pickaxe = config.pickaxe;
    _enemyStopRadius = config.enemyStopRadius;
}

void PlayerHarvestModule::Start() {
    // Read once here because a finished dig leaves the pickaxe at scale zero, which would be no
    // size to grow back to.
    if (_pickaxe) _defaultPickAxeScale = _pickaxe->GetTransform().LocalScale();
}

void PlayerHarvestModule::SetHarvestableUnitNear(HarvestableUnitBase* value) {
    _harvestableUnitNear = value;
    if (!value) {
        StopDigging();
        // Stopped, not left to end by itself: walking back in within the interval runs one check.
        StopRoutine(_checkRoutine);
        _checkRoutine.Clear();
        return;
    }
    // Going from one deposit straight to another keeps the running loop, which reads the current
    // deposit on each pass.
    if (!_checkRoutine.IsRunning()) _checkRoutine = StartRoutine(CheckForDigRequirements());
    // A deposit he left earlier may be harvested later (by minions): that must not end the dig
    // at the one he stands in now.
    Ref<HarvestableUnitBase> deposit = value;
    value->IsHarvested.Add(*this, [this, deposit] {
        if (_harvestableUnitNear.Get() == deposit.Get()) SetHarvestableUnitNear(nullptr);
    });
}

Routine PlayerHarvestModule::CheckForDigRequirements() {
    const WaitSeconds interval(CheckInterval);
    while (HarvestableUnitNear()) {
        const PlayerMover* mover = _player ? _player->GetPlayerMover() : nullptr;
        const bool stickMoved = mover && mover->Joystick() && mover->Joystick()->Direction().Magnitude() != 0.0f;
        // StopDigging runs again on each pass while he walks or an enemy is near; `_isHarvesting`
        // is false after the first, so the tools are swapped back once.
        if (stickMoved || IsPlayerAttacking())
            StopDigging();
        else if (!_isHarvesting)
            StartDigging();
        co_await interval;
    }
    _checkRoutine.Clear();
}

bool PlayerHarvestModule::IsPlayerAttacking() const {
    const EnemySpawner* spawner = EnemySpawner::InstanceIfAny();
    // The bow's reach, whatever he holds.
    const PlayerAttackModule* attack = _player ? _player->AttackModule() : nullptr;
    const PlayerRangeAttack* bow = attack ? attack->RangeAttack() : nullptr;
    // With a bow of reach 8, an enemy 10 units away still lets him dig; without a bow, the default
    // radius of 12 makes the same enemy stop him.
    const float radius = bow ? bow->AttackRange() : _enemyStopRadius;
    return spawner && !spawner->ReturnEnemiesNearPoint(GetTransform().Position(), radius).empty();
}

void PlayerHarvestModule::StartDigging() {
    HarvestableUnitBase* deposit = HarvestableUnitNear();
    const PlayerAttackModule* attack = _player ? _player->AttackModule() : nullptr;
    // Refusing before the flag is set lets the check loop try again 0.5 s later.
    if (!deposit || (attack && attack->TargetEnemy())) return;
    _isHarvesting = true;
    StartDiggingAnimations(*deposit);
    deposit->StartHarvestRoutine();
}

void PlayerHarvestModule::StopDigging() {
    const bool wasDigging = _isHarvesting;
    _isHarvesting = false;
    // Only a dig that ran is undone: the undo resets the arm rig, which must not flip mid swing.
    if (wasDigging) StopDiggingAnimations();
    if (HarvestableUnitBase* deposit = HarvestableUnitNear()) deposit->StopHarvestRoutine();
}

Transform* PlayerHarvestModule::CurrentWeapon() const {
    PlayerEquipmentManager* equipment = _player ? _player->EquipmentManager() : nullptr;
    WeaponBase* weapon = equipment ? equipment->CurrentWeapon() : nullptr;
    return weapon ? &weapon->GetTransform() : nullptr;
}

void PlayerHarvestModule::StartDiggingAnimations(HarvestableUnitBase& harvestableUnitBase) {
    if (!_pickaxe) return;
    Transform& pickaxe = _pickaxe->GetTransform();
    _pickaxe->SetActive(true);
    tween::Kill(pickaxe);
    // The weapon is only scaled away and stays equipped, so StopDiggingAnimations can find it
    // again through CurrentWeapon.
    if (Transform* weapon = CurrentWeapon()) tween::Scale(*weapon, 0.0f, 0.5f);
    if (_player && _player->PlayerBackpack()) _player->PlayerBackpack()->SetPickAxeVisibility(false, 0.5f);
    const Vector3 scale = _defaultPickAxeScale;
    bc::UnitAnimator* animator = _player ? _player->UnitAnimator() : nullptr;
    // The dig clip is triggered only after the pickaxe has grown from nothing for 0.2 s.
    tween::Scale(pickaxe, scale, 0.2f).From(Vector3::Zero()).OnComplete([&pickaxe, scale, animator] {
        if (animator) animator->SetDigTrigger();
        pickaxe.SetLocalScale(scale);
    });
    if (_player) {
        Transform& root = _player->GetTransform();
        const Vector3 at = harvestableUnitBase.GetTransform().Position();
        // His own height is kept so that he turns without tilting: standing at y 1 by a deposit at
        // (4, 0, 7), he faces (4, 1, 7).
        tween::LookAt(root, {at.x, root.Position().y, at.z}, 1.0f);
    }
}

void PlayerHarvestModule::StopDiggingAnimations() {
    if (!_pickaxe) return;
    Transform& pickaxe = _pickaxe->GetTransform();
    // Stops a grow-in still running, whose completion would otherwise set the dig trigger after
    // the dig has ended.
    tween::Kill(pickaxe);
    if (_player && _player->PlayerBackpack()) _player->PlayerBackpack()->SetPickAxeVisibility(true, 0.5f);
    if (Transform* weapon = CurrentWeapon()) tween::Scale(*weapon, 1.0f, 0.5f);
    GameObject* pickaxeObject = _pickaxe;
    bc::UnitAnimator* animator = _player ? _player->UnitAnimator() : nullptr;
    tween::Scale(pickaxe, 0.0f, 0.2f).OnComplete([pickaxeObject, animator] {
        if (animator) animator->ResetDigTrigger();
        pickaxeObject->SetActive(false);
        pickaxeObject->GetTransform().SetLocalScale(Vector3::Zero());
    });
}

}  // namespace bc
