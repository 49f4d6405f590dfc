/*
 * Keeps the hero's minions in a list of references and answers nearest-minion queries from a
 * spatial grid built out of it. Roster changes and moves made by hand set a dirty flag, while
 * moves made by agents show up as a changed step counter. The grid is rebuilt only when a query
 * finds either sign, so several queries within one step share one build. Adding, removing and
 * clearing also rewrite the on-screen count.
 */
#include "necromancy/PlayerSummonedManager.h"

#include "enemies/EnemyAttack.h"
#include "enemies/EnemyBase.h"
#include "enemies/EnemySpawner.h"
#include "necromancy/SummonedBase.h"
#include "necromancy/SummonedHarvestModule.h"
#include "platform/core/Random.h"
#include "platform/core/Engine.h"
#include "platform/nav/NavWorld.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cfloat>
#include <string>

namespace bc {

void PlayerSummonedManager::SetFollowPoints(std::vector<Transform*> points) {
    _followPoints.clear();
    for (Transform* p : points) _followPoints.emplace_back(p);
}

void PlayerSummonedManager::SetCountText(Text* text) {
    _countText.Reset(text);
    RewriteCount();
}

void PlayerSummonedManager::AddSummoned(SummonedBase& summoned) {
    const bool listed = std::any_of(_summonedList.begin(), _summonedList.end(),
                                    [&](const Ref<SummonedBase>& s) { return s.Get() == &summoned; });
    if (listed) return;
    _summonedList.emplace_back(summoned);
    _gridDirty = true;
    ++_risenCount;
    GameObject& go = summoned.GetGameObject();
    // The number is the list size after the append, not a lasting id. With three listed the next
    // is named №4, and if one is then removed, the following minion is №4 as well.
    go.SetName(go.Name() + "\u2116" + std::to_string(_summonedList.size()));
    RewriteCount();
}

void PlayerSummonedManager::RemoveSummoned(SummonedBase& summoned) {
    const auto it = std::find_if(_summonedList.begin(), _summonedList.end(),
                                 [&](const Ref<SummonedBase>& s) { return s.Get() == &summoned; });
    // Only a listed minion counts as slain, so a repeated call does not count it twice. The
    // enemies' aim below is cleared in both cases.
    if (it != _summonedList.end()) {
        _summonedList.erase(it);
        _gridDirty = true;
        ++_slainCount;
    }
    if (EnemySpawner* spawner = EnemySpawner::InstanceIfAny()) {
        for (const Ref<EnemyBase>& ref : spawner->GetCreatedEnemiesList()) {
            EnemyBase* enemy = ref.Get();
            EnemyAttack* attack = enemy ? enemy->AttackModule() : nullptr;
            if (attack && attack->TargetToAttack() == static_cast<IDamageable*>(&summoned)) attack->SetTargetToAttack(nullptr);
        }
    }
    RewriteCount();
}

void PlayerSummonedManager::SendAllSkeletonsToPoint(const std::vector<HarvestableUnitBase*>& deposits) {
    // Without this return the draw below would index into an empty list.
    if (deposits.empty()) return;
    const int count = static_cast<int>(deposits.size());
    for (const Ref<SummonedBase>& ref : _summonedList) {
        SummonedBase* minion = ref.Get();
        if (!minion || minion->HasDied()) continue;
        auto* digging = minion->GetComponent<SummonedHarvestModule>();
        if (!digging) continue;
        // The upper bound is left out of the draw, so the index stays below count. Draws are
        // independent, and several minions may get the same deposit.
        digging->SetHarvestableTarget(deposits[Random::Range(0, count)]);
    }
}

void PlayerSummonedManager::ClearRoster() {
    _summonedList.clear();
    // The risen and slain figures are left as they are; only the list and what derives from it
    // start over.
    _gridDirty = true;
    RewriteCount();
}

SummonedBase* PlayerSummonedManager::FindNearestSummonLinear(Vector3 position, float attackRange) const {
    float best = FLT_MAX;
    SummonedBase* found = nullptr;
    for (const Ref<SummonedBase>& ref : _summonedList) {
        SummonedBase* summoned = ref.Get();
        if (!summoned) continue;
        const float d = UnitGrid::DistanceBetween(summoned->GetTransform().Position(), position);
        // The strict comparison with best keeps the earlier entry on a tie: distances 6, 4 and 4
        // within a range of 10 return the second minion.
        if (d <= attackRange && d < best) {
            best = d;
            found = summoned;
        }
    }
    return found;
}

void PlayerSummonedManager::RefreshGrid() {
    // Minions move only where the agents step: a grid built since the last step is current.
    if (!_movementEpoch) _movementEpoch = &GetGameObject().GetScene().GetEngine().GetService<NavWorld>().AgentsMovedCount();
    // The flag starts out true, so the first query always builds the grid.
    if (!_gridDirty && *_movementEpoch == _gridEpoch) return;
    // The transforms are looked up again only when the list changed: an entry still alive is the
    // very minion it was then, and its transform lives as long as it does.
    if (_gridDirty || _listTransforms.size() != _summonedList.size()) {
        // Slots of dead entries stay null, so a list index also serves as an index into the
        // transforms.
        _listTransforms.assign(_summonedList.size(), nullptr);
        for (size_t i = 0; i < _summonedList.size(); ++i)
            if (SummonedBase* summoned = _summonedList[i].Get()) _listTransforms[i] = &summoned->GetTransform();
    }
    _gridListIndex.clear();
    _gridPositions.clear();
    for (size_t i = 0; i < _summonedList.size(); ++i) {
        if (_summonedList[i].Get()) {
            // Dead entries are left out of the grid, so its indices differ from list indices. For
            // a list of A, a dead entry and C this holds 0 and 2, and a grid answer of 1 leads
            // back to entry 2, which is C.
            _gridListIndex.push_back(static_cast<uint32_t>(i));
            _gridPositions.push_back(_listTransforms[i]->Position());
        }
    }
    _grid.Build(_gridPositions);
    _gridEpoch = *_movementEpoch;
    _gridDirty = false;
}

SummonedBase* PlayerSummonedManager::FindNearestSummon(Vector3 position, float attackRange) {
    if (_summonedList.empty()) return nullptr;
    RefreshGrid();
    const int index = _grid.Nearest(position, attackRange);
    if (index < 0) return nullptr;
    // A minion destroyed since the grid was built counts as absent: the walk answers then.
    const size_t listed = _gridListIndex[size_t(index)];
    SummonedBase* summoned = listed < _summonedList.size() ? _summonedList[listed].Get() : nullptr;
    return summoned ? summoned : FindNearestSummonLinear(position, attackRange);
}

Transform* PlayerSummonedManager::ReturnFreePoint() const {
    if (_followPoints.empty()) return nullptr;
    // With 4 points and 5 listed minions the index is 1. The roster size drives it, so asking
    // before or after AddSummoned gives different points when there are two or more.
    return _followPoints[_summonedList.size() % _followPoints.size()].Get();
}

void PlayerSummonedManager::KillAllSummoned() {
    // Each death runs its own steps while the roster is walked: walk a copy.
    const std::vector<Ref<SummonedBase>> copy = _summonedList;
    for (const Ref<SummonedBase>& ref : copy)
        if (SummonedBase* summoned = ref.Get()) summoned->KillItWhenPlayerIsDead();
    RewriteCount();
}

int PlayerSummonedManager::LivingCount() const {
    // The null test has to come first, since entries of destroyed minions can remain in the list.
    return int(std::count_if(_summonedList.begin(), _summonedList.end(), [](const Ref<SummonedBase>& s) {
        return s.Get() && !s.Get()->HasDied();
    }));
}

void PlayerSummonedManager::ReportTimeAway(float seconds) { _longestTimeAway = std::max(_longestTimeAway, seconds); }

void PlayerSummonedManager::RewriteCount() {
    if (Text* text = _countText.Get()) text->SetText(std::to_string(LivingCount()));
}

}  // namespace bc
