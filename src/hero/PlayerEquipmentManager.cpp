#include "hero/PlayerEquipmentManager.h"

#include "hero/Player.h"
#include "hero/Scythe.h"
#include "hero/UnitAnimator.h"
#include "hero/WeaponBase.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Tween.h"
#include "ui/InventoryEquipmentManager.h"

namespace bc {

namespace {
constexpr float HandsRaiseDelay = 0.3f;
constexpr float HandsUpSeconds = 1.1f;
constexpr float HiddenHornsScale = 0.1f;
}  // namespace

void PlayerEquipmentManager::Configure(const Config& config) {
    _player = config.player;
    _scytheTwoHandedPoint = config.scytheTwoHandedPoint;
    _weaponOneHandedPoint = config.weaponOneHandedPoint;
    _horns = config.horns;
    _club = config.club;
    _droppedWeaponLayer = config.droppedWeaponLayer;
}

void PlayerEquipmentManager::SetCurrentWeapon(WeaponBase* weapon) {
    _currentWeapon.Reset(weapon);
    // A club, a sword or a bow is swung or drawn by the clips alone.
    if (weapon && !dynamic_cast<Scythe*>(weapon)) SetRig(false);
}

void PlayerEquipmentManager::SetRig(bool state) {
    if (_player && _player->UnitAnimator()) _player->UnitAnimator()->SetRigEnableState(state);
}

void PlayerEquipmentManager::MoveScytheTo(Transform* point, bool rigState) {
    WeaponBase* weapon = CurrentWeapon();
    if (!weapon || !dynamic_cast<Scythe*>(weapon) || !point) return;
    Transform& t = weapon->GetTransform();
    if (t.Parent() == point) return;
    // A slide still running toward the other grip must not pull it back there.
    tween::Kill(t);
    t.SetParent(point, true);
    tween::LocalMove(t, Vector3::Zero(), GripSeconds);
    tween::LocalRotate(t, Vector3::Zero(), GripSeconds);
    SetRig(rigState);
}

void PlayerEquipmentManager::SetScytheToOneHanded() { MoveScytheTo(_weaponOneHandedPoint, false); }

void PlayerEquipmentManager::SetScytheToTwoHanded() { MoveScytheTo(_scytheTwoHandedPoint, true); }

void PlayerEquipmentManager::HandsUp() {
    // IsRunning, not the bare handle: deactivating the hero cuts a routine off without clearing it.
    if (_handsUpRoutine.IsRunning()) return;
    _handsUpRoutine = StartRoutine(HandsUpRoutine());
}

void PlayerEquipmentManager::RestartHandsUp() {
    if (_handsUpRoutine) StopRoutine(_handsUpRoutine);
    _handsUpRoutine.Clear();
    HandsUp();
}

Routine PlayerEquipmentManager::HandsUpRoutine() {
    SetScytheToOneHanded();
    co_await WaitSeconds(HandsRaiseDelay);
    if (_player && _player->UnitAnimator()) _player->UnitAnimator()->HandsUpPlay();
    co_await WaitSeconds(HandsUpSeconds);
    SetScytheToTwoHanded();
    _handsUpRoutine.Clear();
}

void PlayerEquipmentManager::SetHornsVisibility(bool value) {
    if (!_horns) return;
    Transform& horns = *_horns;
    tween::Kill(horns);
    if (value) {
        horns.GetGameObject().SetActive(true);
        tween::Scale(horns, 1.0f, HornsSeconds);
        return;
    }
    tween::Scale(horns, HiddenHornsScale, HornsSeconds).OnComplete([&horns] { horns.GetGameObject().SetActive(false); });
}

void PlayerEquipmentManager::CheckForWeapon() {
    if (CurrentWeapon() || !_club) return;
    // The wardrobe's weapon point (the same grip), so that the wardrobe removes the club like any
    // weapon; without a wardrobe in the scene, the hand grip itself, or the hero at worst.
    Transform* point = nullptr;
    if (InventoryEquipmentManager* wardrobe = InventoryEquipmentManager::InstanceIfAny()) point = wardrobe->WeaponPoint();
    if (!point) point = _weaponOneHandedPoint ? _weaponOneHandedPoint : &GetTransform();
    WeaponBase& club = Instantiate(_club, point->Position(), Quaternion::Identity(), point);
    club.GetTransform().SetLocalRotation(Quaternion::Identity());
    SetCurrentWeapon(&club);
}

void PlayerEquipmentManager::ThrowWeaponToGround() {
    WeaponBase* weapon = CurrentWeapon();
    if (!weapon) return;
    GameObject& go = weapon->GetGameObject();
    tween::Kill(go.GetTransform());
    go.GetTransform().SetParent(nullptr, true);
    if (_droppedWeaponLayer >= 0) go.SetLayer(_droppedWeaponLayer);
    if (Rigidbody* body = go.GetComponent<Rigidbody>()) {
        body->SetIsKinematic(false);
        body->SetUseGravity(true);
    }
    for (Collider* collider : go.GetComponents<Collider>()) collider->SetIsTrigger(false);
    weapon->EnableTrailForAttack(false);
}

}  // namespace bc
