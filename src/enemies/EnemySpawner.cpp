/*
 * Keeps the list of living enemies and answers nearest-enemy queries about it. A spawn point's
 * trigger leads to `SpawnEnemies`, which takes templates until the request, the cap or the stock
 * is used up. Nearest queries go through a grid that stores list indices, so a change to the list
 * has to mark it dirty, and `RefreshGrid` rebuilds it on the next query. `RemoveDestroyedEnemy`
 * counts the kill and clears aims; enemies destroyed without it are swept out at the next spawn.
 */
#include "enemies/EnemySpawner.h"

#include "enemies/EnemyAgentMover.h"
#include "enemies/EnemyAttack.h"
#include "enemies/EnemyBase.h"
#include "enemies/EnemySpawnPoint.h"
#include "hero/Player.h"
#include "hero/PlayerAttackModule.h"
#include "necromancy/PlayerSummonedManager.h"
#include "necromancy/SummonedAttack.h"
#include "necromancy/SummonedBase.h"
#include "platform/core/Random.h"
#include "platform/nav/NavWorld.h"
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cfloat>

namespace bc {

void EnemySpawner::SetNewSpawnSettings(const std::vector<EnemySpawnPoint*>& enemySpawnPoints) {
    for (EnemySpawnPoint* point : enemySpawnPoints) {
        if (!point) continue;
        point->TriggerAction.Add(*this, [this](EnemySpawnPoint& p, int count) { SpawnEnemies(p, count); });
    }
}

void EnemySpawner::SpawnEnemies(EnemySpawnPoint& spawnPoint, int count) {
    const Vector3 p = spawnPoint.GetTransform().Position();
    for (int i = 0; i < count; ++i) {
        // Enemies destroyed without passing through RemoveDestroyedEnemy must not hold places.
        // The sweep shifts the list under the grid, even when no enemy follows it.
        if (std::erase_if(_createdEnemies, [](const Ref<EnemyBase>& e) { return !e; }) > 0) _gridDirty = true;
        // Tested before a template is taken, so a full list leaves the point's stock untouched.
        // With a cap of 5 and 4 alive, a request for two yields one.
        if (static_cast<int64_t>(_createdEnemies.size()) >= _maxEnemyCount) return;
        Template<EnemyBase> enemyTemplate = spawnPoint.ReturnSpawnTemplate();
        if (!enemyTemplate) return;
        const float dx = Random::Range(-1.0f, 1.0f);
        const float dz = Random::Range(-1.0f, 1.0f);
        EnemyBase& enemy = Instantiate(enemyTemplate, {p.x + dx, p.y, p.z + dz}, Quaternion::Identity(), &GetTransform());
        Transform& t = enemy.GetTransform();
        // The end value is the scale the instance was created with, read before `From` supplies
        // the small starting one.
        tween::Scale(t, t.LocalScale(), 0.3f).From(Vector3{0.1f, 0.1f, 0.1f});
        _createdEnemies.emplace_back(enemy);
        _gridDirty = true;
    }
}

EnemyBase* EnemySpawner::FindNearestEnemyLinear(Vector3 position, float attackRange) const {
    float best = FLT_MAX;
    EnemyBase* found = nullptr;
    for (const Ref<EnemyBase>& ref : _createdEnemies) {
        EnemyBase* enemy = ref.Get();
        if (!enemy) continue;
        const float d = UnitGrid::DistanceBetween(enemy->GetTransform().Position(), position);
        // The strict `<` gives ties to the earlier enemy, and a distance that is NaN or infinite
        // never passes it.
        if (d <= attackRange && d < best) {
            best = d;
            found = enemy;
        }
    }
    return found;
}

void EnemySpawner::RefreshGrid() {
    // Every unit asks every frame: the service lookup is done once, the counter read directly.
    // Enemies move only where the agents step, so a grid built since the last step is current.
    if (!_movementEpoch) _movementEpoch = &GetGameObject().GetScene().GetEngine().GetService<NavWorld>().AgentsMovedCount();
    const uint64_t epoch = *_movementEpoch;
    if (!_gridDirty && epoch == _gridEpoch) return;
    // The transforms are looked up again only when the list changed: an entry still alive is the
    // very enemy it was then, and its transform lives as long as it does.
    if (_gridDirty || _listTransforms.size() != _createdEnemies.size()) {
        _listTransforms.assign(_createdEnemies.size(), nullptr);
        for (size_t i = 0; i < _createdEnemies.size(); ++i)
            if (EnemyBase* enemy = _createdEnemies[i].Get()) _listTransforms[i] = &enemy->GetTransform();
    }
    _gridListIndex.clear();
    _gridPositions.clear();
    for (size_t i = 0; i < _createdEnemies.size(); ++i) {
        if (_createdEnemies[i].Get()) {
            // Dead entries stay out of the grid, so its indices differ from the list's: for a
            // living, a dead and a living enemy the grid holds entries 0 and 1, and this table
            // maps them to 0 and 2.
            _gridListIndex.push_back(static_cast<uint32_t>(i));
            _gridPositions.push_back(_listTransforms[i]->Position());
        }
    }
    _grid.Build(_gridPositions);
    _gridEpoch = epoch;
    _gridDirty = false;
}

EnemyBase* EnemySpawner::FindNearestEnemy(Vector3 position, float attackRange) {
    RefreshGrid();
    const int index = _grid.Nearest(position, attackRange);
    if (index < 0) return nullptr;
    // An enemy destroyed since the grid was built (it never is mid-frame in play) counts as absent.
    EnemyBase* enemy = _createdEnemies[_gridListIndex[static_cast<size_t>(index)]].Get();
    // The walk skips dead entries, so the nearest enemy still alive is found without rebuilding
    // the grid.
    return enemy ? enemy : FindNearestEnemyLinear(position, attackRange);
}

// Walks the list instead of the grid, so it needs no refresh and can stay const.
std::vector<EnemyBase*> EnemySpawner::ReturnEnemiesNearPoint(Vector3 pos, float radius) const {
    std::vector<EnemyBase*> near;
    for (const Ref<EnemyBase>& ref : _createdEnemies)
        if (EnemyBase* enemy = ref.Get(); enemy && Vector3::Distance(enemy->GetTransform().Position(), pos) <= radius)
            near.push_back(enemy);
    return near;
}

void EnemySpawner::RemoveDestroyedEnemy(EnemyBase& enemyBase) {
    const auto it = std::find_if(_createdEnemies.begin(), _createdEnemies.end(),
                                 [&](const Ref<EnemyBase>& e) { return e.Get() == &enemyBase; });
    // Only an enemy still on the list counts as a kill, so a second call for the same one adds
    // nothing. The aims below are cleared either way.
    if (it != _createdEnemies.end()) {
        _createdEnemies.erase(it);
        _gridDirty = true;
        ++_killedCount;
    }
    if (PlayerAttackModule* attack = Player::Instance().AttackModule(); attack && attack->TargetEnemy() == &enemyBase)
        attack->SetTargetEnemy(nullptr);
    if (const PlayerSummonedManager* roster = Player::Instance().PlayerSummonedManager()) {
        for (const Ref<SummonedBase>& ref : roster->SummonedList()) {
            SummonedBase* summoned = ref.Get();
            SummonedAttack* attack = summoned ? summoned->AttackModule() : nullptr;
            if (attack && attack->TargetToAttack() == &enemyBase) attack->SetTargetToAttack(nullptr);
        }
    }
}

void EnemySpawner::StartDancing() {
    // A copy, so the loop stays valid even if something called from it changes `_createdEnemies`.
    const std::vector<Ref<EnemyBase>> living = _createdEnemies;
    for (const Ref<EnemyBase>& ref : living) {
        EnemyBase* enemy = ref.Get();
        if (!enemy) continue;
        if (EnemyAttack* attack = enemy->AttackModule()) {
            // Switched off first, so that stopping the attack does not depend on when `Destroy`
            // removes the component; the mover gets the same treatment.
            attack->SetEnabled(false);
            Destroy(attack);
        }
        if (EnemyAgentMover* mover = enemy->enemyAgentMover()) {
            mover->SetEnabled(false);
            Destroy(mover);
        }
        enemy->SetEnabled(false);
        // Called on a component that is already disabled, so the dance must not rely on `enemy`
        // being enabled.
        enemy->StartDance();
    }
}

}  // namespace bc
