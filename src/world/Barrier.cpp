/*
 * Watches a list of spawn points and, once they have run out and no enemy is alive, lets the
 * barrier through. Start prunes the list and subscribes to each remaining point; each point's
 * action shortens the list, and an empty list starts one polling routine. That routine waits for
 * the enemy list to clear, pauses, then calls Open, which ends the routine by setting the opened
 * flag.
 */
#include "world/Barrier.h"

#include "enemies/EnemyBase.h"
#include "enemies/EnemySpawnPoint.h"
#include "enemies/EnemySpawner.h"
#include "hero/Player.h"
#include "necromancy/PlayerSummonedManager.h"
#include "resources/HarvestableUnitBase.h"
#include "platform/nav/NavMeshSource.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Tween.h"

#include <algorithm>

namespace bc {

namespace {
constexpr float kPollSeconds = 0.5f;
constexpr float kOpenDelaySeconds = 2.0f;
constexpr float kSinkSeconds = 2.0f;
constexpr float kSinkDepth = 10.0f;

// Dead enemies may linger in the list as refs that read null, so its size says nothing; one live
// ref is enough. Without a spawner there is nothing to wait for.
bool AnyEnemyAlive() {
    const EnemySpawner* spawner = EnemySpawner::InstanceIfAny();
    if (!spawner) return false;
    const auto& enemies = spawner->GetCreatedEnemiesList();
    return std::any_of(enemies.begin(), enemies.end(), [](const Ref<EnemyBase>& e) { return e.Get() != nullptr; });
}
}  // namespace

void Barrier::Configure(const Config& config) {
    _barrierParticles = config.barrierParticles;
    _collider = config.collider;
    _navObstacle = config.navObstacle;
    _spawnPointsToOpen.clear();
    for (EnemySpawnPoint* p : config.spawnPointsToOpen) _spawnPointsToOpen.emplace_back(p);
    _harvestableUnitBases.clear();
    for (HarvestableUnitBase* d : config.harvestableUnitBases) _harvestableUnitBases.emplace_back(d);
}

void Barrier::Start() {
    // A barrier nobody listed points for stays shut.
    _hadPoints = !_spawnPointsToOpen.empty();
    std::vector<EnemySpawnPoint*> live;
    std::erase_if(_spawnPointsToOpen, [&](const Ref<EnemySpawnPoint>& ref) {
        EnemySpawnPoint* point = ref.Get();
        // Gone already, or nothing left to hand out: it will never raise its action, so it
        // counts as run out now.
        if (!point || point->SpawnPreset().empty()) return true;
        // The second entry must go, or the loop below would subscribe twice to one point. Listing
        // A, A and an emptied B leaves just A.
        if (std::find(live.begin(), live.end(), point) != live.end()) return true;  // listed twice
        live.push_back(point);
        return false;
    });
    for (EnemySpawnPoint* point : live) point->DestroyAction.Add(*this, [this](EnemySpawnPoint& p) { DestroyAction(p); });
    if (_hadPoints && _spawnPointsToOpen.empty()) StartOpeningCheck();
}

void Barrier::DestroyAction(EnemySpawnPoint& point) {
    // Refs that went null are dropped along with the sender, so a point that vanished cannot hold
    // the barrier shut.
    std::erase_if(_spawnPointsToOpen, [&](const Ref<EnemySpawnPoint>& ref) { return ref.Get() == &point || !ref.Get(); });
    if (_spawnPointsToOpen.empty()) StartOpeningCheck();
}

void Barrier::StartOpeningCheck() {
    // The handle keeps a second routine from starting while one is stored.
    if (_checkRoutine || _isOpened) return;
    _checkRoutine = StartRoutine(CheckForOpening());
}

Routine Barrier::CheckForOpening() {
    while (!_isOpened) {
        // Waiting comes before looking, so the earliest opening is 0.5 + 2 = 2.5 seconds after the
        // check starts.
        co_await WaitSeconds(kPollSeconds);
        if (AnyEnemyAlive()) continue;
        co_await WaitSeconds(kOpenDelaySeconds);
        Open();
    }
}

void Barrier::Open() {
    if (_collider) _collider->SetEnabled(false);
    // The nav mesh loses the obstacle too, or nobody finds a way through.
    if (_navObstacle) _navObstacle->SetEnabled(false);
    Transform& t = GetTransform();
    tween::Move(t, t.Position() - Vector3{0.0f, kSinkDepth, 0.0f}, kSinkSeconds);
    tween::Scale(t, 0.0f, kSinkSeconds);
    // Set before the minions are sent and Opened is raised, so listeners already read the barrier
    // as open.
    _isOpened = true;
    // Deposits dug out meanwhile are gone from the list.
    std::vector<HarvestableUnitBase*> deposits;
    for (const Ref<HarvestableUnitBase>& ref : _harvestableUnitBases)
        if (HarvestableUnitBase* d = ref.Get()) deposits.push_back(d);
    Player* hero = Player::InstanceIfAny();
    if (PlayerSummonedManager* roster = hero ? hero->PlayerSummonedManager() : nullptr)
        roster->SendAllSkeletonsToPoint(deposits);
    Opened.Invoke(*this);
}

}  // namespace bc
