/*
 * Hands out a stock of enemy templates one at a time and signals when the hero walks in.
 * `TriggerAction` carries the number wanted, and its subscriber calls back into
 * `ReturnSpawnTemplate` for each enemy, while the volume is switched off for the delay afterwards.
 */
#include "enemies/EnemySpawnPoint.h"

#include "enemies/EnemySpawner.h"
#include "hero/Player.h"
#include "necromancy/PlayerSummonedManager.h"
#include "platform/physics/Collider.h"

namespace bc {

void EnemySpawnPoint::Configure(const Config& config) {
    _collider = config.collider;
    _triggerDelay = config.triggerDelay;
    _spawnPresetForPoint = config.spawnPresetForPoint;
}

void EnemySpawnPoint::OnTriggerEnter(Collider& other) {
    if (!other.GetGameObject().GetComponent<Player>()) return;
    TriggerAction.Invoke(*this, CalcEnemiesCount());
    StartRoutine(WaitForTrigger());
}

int EnemySpawnPoint::CalcEnemiesCount() const {
    const PlayerSummonedManager* roster = Player::Instance().PlayerSummonedManager();
    return roster && roster->SummonedList().size() >= 2 ? 2 : 1;
}

Routine EnemySpawnPoint::WaitForTrigger() {
    if (_collider) _collider->SetEnabled(false);
    co_await WaitSeconds(_triggerDelay);
    if (_collider) _collider->SetEnabled(true);
}

Template<EnemyBase> EnemySpawnPoint::ReturnSpawnTemplate() {
    if (_spawnPresetForPoint.empty()) return {};
    // A copy, because the entry may be erased before its template is returned.
    EnemySpawnPrice taken = _spawnPresetForPoint.front();
    // count - 1 < 1, written without the subtraction so that the lowest count cannot overflow.
    if (taken.Count() <= 1)
        _spawnPresetForPoint.erase(_spawnPresetForPoint.begin());
    else
        _spawnPresetForPoint.front().SetCount(taken.Count() - 1);
    if (_spawnPresetForPoint.empty()) {
        DestroyAction.Invoke(*this);
        // This can run inside `TriggerAction`, so the delay keeps the component alive until
        // `OnTriggerEnter` has finished.
        Destroy(this, 0.1f);
    }
    // An entry whose count was already 0 or less still yields its one enemy.
    return taken.EnemyTemplate();
}

}  // namespace bc
