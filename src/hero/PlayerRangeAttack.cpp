/*
 * Splits bow fighting into a per-frame half and an event half. Update picks the target, stores it
 * in the attack module and switches the shooting animation; Attack reads that stored target back
 * and spawns the arrows. Both do nothing while the game is paused or the hero walks.
 */
#include "hero/PlayerRangeAttack.h"

#include "enemies/EnemyBase.h"
#include "enemies/EnemySpawner.h"
#include "hero/MissileBase.h"
#include "hero/PauseManager.h"
#include "hero/Player.h"
#include "hero/PlayerAttackModule.h"
#include "hero/PlayerMover.h"
#include "hero/UnitAnimator.h"

namespace bc {

namespace {
constexpr float FanStepDegrees = 10.0f;

UnitAnimator* HeroAnimator() { return Player::Instance().UnitAnimator(); }

bool IsWalking(const PlayerMover* mover) { return mover && mover->IsPlayerMoving(); }
}  // namespace

void PlayerRangeAttack::Configure(const Config& config) {
    _playerAttackModule = config.attackModule;
    _playerMovement = config.playerMovement;
    _missileTemplate = config.missile;
    _shotPoint = config.shotPoint;
    _attackRange = config.attackRange;
}

// Subtracting half of count - 1 centres the fan: one arrow gets 0 degrees, two get -5 and 5, three
// get -10, 0 and 10.
float PlayerRangeAttack::GetRotation(int index, int count) {
    return (static_cast<float>(index) - static_cast<float>(count - 1) * 0.5f) * FanStepDegrees;
}

void PlayerRangeAttack::Update() {
    if (PauseManager::IsPaused || IsWalking(_playerMovement) || !_playerAttackModule) return;
    const Vector3 self = GetTransform().Position();
    // An old target out of reach has to be dropped here, because the search below overwrites the
    // target only when it finds somebody.
    if (EnemyBase* target = _playerAttackModule->TargetEnemy();
        target && Vector3::Distance(target->GetTransform().Position(), self) > _attackRange)
        _playerAttackModule->SetTargetEnemy(nullptr);

    EnemyBase* nearest = EnemySpawner::Instance().FindNearestEnemy(self, _attackRange);
    if (nearest) _playerAttackModule->SetTargetEnemy(nearest);
    if (UnitAnimator* animator = HeroAnimator()) animator->SetShootingAnimationState(nearest != nullptr);
}

// Goes through InstanceIfAny, so it copes with there being no hero, unlike HeroAnimator, which
// needs one.
void PlayerRangeAttack::OnDisable() {
    // Back in melee mode the shooting loop must not keep the bow clip set's bool raised.
    if (UnitAnimator* animator = Player::InstanceIfAny() ? Player::InstanceIfAny()->UnitAnimator() : nullptr)
        animator->SetShootingAnimationState(false);
}

void PlayerRangeAttack::Attack() {
    if (PauseManager::IsPaused || !_playerAttackModule || !_playerAttackModule->CanAttack()) return;
    if (IsWalking(_playerMovement)) return;
    EnemyBase* target = _playerAttackModule->TargetEnemy();
    if (!target || !_missileTemplate) return;
    if (UnitAnimator* animator = HeroAnimator()) animator->SetShootingAnimationState(true);

    // The direction is measured from the hero's own position, not from the shot point where the
    // arrow appears.
    const Vector3 d = (target->GetTransform().Position() - GetTransform().Position()).Normalized();
    const Vector3 from = _shotPoint ? _shotPoint->Position() : GetTransform().Position();
    // A zero direction gives LookRotation nothing to face, so the arrow keeps the identity
    // rotation.
    const Quaternion aim = d == Vector3::Zero() ? Quaternion::Identity() : Quaternion::LookRotation(d);
    for (int i = 0; i < CountBullet; ++i) {
        // Multiplied on the right, the fan's yaw turns about the aimed arrow's own up axis.
        const Quaternion rotation = aim * Quaternion::Euler(0.0f, GetRotation(i, CountBullet), 0.0f);
        MissileBase& arrow = Instantiate(_missileTemplate, from, rotation);
        arrow.SetIsPlayerShoted(true);
        arrow.SetDamage(_playerAttackModule->Damage());
    }
}

}  // namespace bc
