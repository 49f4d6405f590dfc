#include "hero/PlayerMeleeAttack.h"

#include "enemies/EnemyBase.h"
#include "enemies/EnemySpawner.h"
#include "hero/PauseManager.h"
#include "hero/Player.h"
#include "hero/PlayerAttackModule.h"
#include "hero/PlayerMover.h"
#include "hero/PlayerStats.h"
#include "hero/UnitAnimator.h"
#include "platform/core/Time.h"
#include "ui/DamageNumbers.h"

namespace bc {

namespace {
UnitAnimator* HeroAnimator() { return Player::Instance().UnitAnimator(); }
}  // namespace

void PlayerMeleeAttack::Configure(const Config& config) {
    _playerAttackModule = config.attackModule;
    _playerMovement = config.playerMovement;
    _attackRange = config.attackRange;
}

void PlayerMeleeAttack::Start() { _playerStats = Player::Instance().Stats(); }

void PlayerMeleeAttack::Update() {
    if (_playerStats && _playerStats->IsDead()) {
        StopAttackRoutine();
        return;
    }
    if (PauseManager::IsPaused || !_playerAttackModule) return;

    const Vector3 self = GetTransform().Position();
    if (EnemyBase* target = _playerAttackModule->TargetEnemy();
        target && Vector3::Distance(target->GetTransform().Position(), self) > _attackRange)
        _playerAttackModule->SetTargetEnemy(nullptr);

    EnemyBase* nearest = EnemySpawner::Instance().FindNearestEnemy(self, _attackRange);
    if (nearest) {
        if (nearest != _playerAttackModule->TargetEnemy()) _playerAttackModule->SetTargetEnemy(nearest);
        // A running routine simply goes on with the new target; a target kept from bow mode, with
        // no routine yet, is swung at as well.
        if (!_attackRoutine) _attackRoutine = StartRoutine(AttackRoutine());
    } else {
        StopAttackRoutine();
        if (UnitAnimator* animator = HeroAnimator()) animator->MeleeAttack(false);
    }
}

void PlayerMeleeAttack::OnDisable() {
    // Switching to the bow: no swing series may go on under the bow's clip set.
    if (!_attackRoutine) return;
    StopAttackRoutine();
    if (Player* hub = Player::InstanceIfAny(); hub && hub->UnitAnimator()) hub->UnitAnimator()->MeleeAttack(false);
}

void PlayerMeleeAttack::StopAttackRoutine() {
    if (_attackRoutine) StopRoutine(_attackRoutine);
    _attackRoutine.Clear();
}

Routine PlayerMeleeAttack::AttackRoutine() {
    const WaitSeconds delay(AnimationCallDelay);
    while (true) {
        if (!_playerAttackModule || !_playerAttackModule->TargetEnemy()) {
            if (UnitAnimator* animator = HeroAnimator()) animator->MeleeAttack(false);
            _attackRoutine.Clear();
            co_return;
        }
        if (_playerMovement && _playerMovement->IsPlayerMoving()) {
            // No swing starts while walking; look again next frame.
            co_await WaitSeconds(Time::DeltaTime());
            continue;
        }
        if (UnitAnimator* animator = HeroAnimator()) animator->MeleeAttack(true);
        co_await delay;
    }
}

bool PlayerMeleeAttack::Attack(EnemyBase* enemyToDamage) {
    if (PauseManager::IsPaused || !_playerAttackModule || !_playerAttackModule->CanAttack()) return false;
    if (_playerMovement && _playerMovement->IsPlayerMoving()) return false;
    UnitAnimator* animator = HeroAnimator();
    if (!animator || !animator->IsAttackAnimationPlaying() || !enemyToDamage) return false;
    // One blow per swing and enemy: a blade that wobbles out of a body and back in, or that the
    // weapon reports both on entering and while inside, hurts it once.
    if (animator->AttackWindowCount() != _hurtWindow) {
        _hurtWindow = animator->AttackWindowCount();
        _hurtThisSwing.clear();
    }
    for (const Ref<EnemyBase>& hurt : _hurtThisSwing)
        if (hurt.Get() == enemyToDamage) return false;
    _hurtThisSwing.emplace_back(enemyToDamage);
    const bool wasAlive = !enemyToDamage->HasDied();
    enemyToDamage->TakeDamage(_playerAttackModule->Damage());
    if (wasAlive && enemyToDamage->HasDied())
        if (DamageNumbers* numbers = DamageNumbers::InstanceIfAny())
            numbers->KillingBlow(_playerAttackModule->Damage(), enemyToDamage->MaxHp());
    return true;
}

}  // namespace bc
