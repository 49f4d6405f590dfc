#pragma once

#include "enemies/UnitGrid.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <cstdint>
#include <vector>

namespace bc {

class HarvestableUnitBase;
class SummonedBase;
class Text;

/// The hero's roster of minions: hands each new minion a follow point, answers which minion is
/// nearest to an enemy, and kills them all when the hero dies. The list is the one record of
/// which minions exist; entries of minions killed with the hero stay in it (and read as null).
class PlayerSummonedManager : public Component {
public:
    /// The roster in order of registration, read-only: it changes only through `AddSummoned`,
    /// `RemoveSummoned` and `ClearRoster`, so reading it leaves the nearest-minion grid standing.
    const std::vector<Ref<SummonedBase>>& SummonedList() const { return _summonedList; }

    /// The follow points, in the order they are handed out (set when the hero is built).
    void SetFollowPoints(std::vector<Transform*> points);
    /// Shows the number of living minions on `text` (null: no counter).
    void SetCountText(Text* text);

    /// Appends a minion that is not listed yet and numbers its object's name ("№" + new size).
    void AddSummoned(SummonedBase& summoned);
    /// Takes the minion off the roster (if listed) and out of the aim of every living enemy.
    void RemoveSummoned(SummonedBase& summoned);
    /// Empties the roster without counting anyone slain (the minions left with the hero).
    void ClearRoster();
    /// The nearest listed minion within `attackRange` (<=), ties to the earlier entry; null when
    /// none. Answered from a grid rebuilt at most once per agents' step, exactly as the list walk.
    SummonedBase* FindNearestSummon(Vector3 position, float attackRange);
    /// The same answer by walking the list (the reference the grid is checked against).
    SummonedBase* FindNearestSummonLinear(Vector3 position, float attackRange) const;
    /// The follow point at index (roster size) modulo the number of points: past the last point
    /// the points are handed out again from the first. Null when there are none.
    Transform* ReturnFreePoint() const;
    /// Gives every listed living minion one of `deposits` to dig, drawn at random for each (a
    /// barrier that opened sends them to what lay behind it). An empty list changes nothing.
    void SendAllSkeletonsToPoint(const std::vector<HarvestableUnitBase*>& deposits);
    /// The hero died: every listed minion dies where it stands; the entries stay listed.
    void KillAllSummoned();
    /// Call after moving minions by hand outside the agents' step, so the next query sees it.
    void MarkPositionsChanged() { _gridDirty = true; }

    // Run figures.
    /// Minions listed and still alive.
    int LivingCount() const;
    /// Minions ever registered.
    int RisenCount() const { return _risenCount; }
    /// Listed minions taken off the roster (slain).
    int SlainCount() const { return _slainCount; }
    /// The longest stretch, in seconds, that any minion stayed at or beyond its return range.
    float LongestTimeAway() const { return _longestTimeAway; }
    /// A minion reports how long it has been away so far.
    void ReportTimeAway(float seconds);
    /// Enemies slain by a minion's blow.
    int MinionKills() const { return _minionKills; }
    void CountKill() { ++_minionKills; }

private:
    void RefreshGrid();
    void RewriteCount();

    std::vector<Ref<SummonedBase>> _summonedList;
    std::vector<Ref<Transform>> _followPoints;
    Ref<Text> _countText;
    int _risenCount = 0;
    int _slainCount = 0;
    int _minionKills = 0;
    float _longestTimeAway = 0.0f;

    // The grid snapshot of the listed living minions, in list order, by their place in the list
    // (any change to the list marks the grid for a rebuild before the next query).
    UnitGrid _grid;
    std::vector<uint32_t> _gridListIndex;
    std::vector<Vector3> _gridPositions;
    /// The transform of each living entry of `_summonedList` (by list index) when the list last changed.
    std::vector<Transform*> _listTransforms;
    uint64_t _gridEpoch = UINT64_MAX;
    bool _gridDirty = true;
    const uint64_t* _movementEpoch = nullptr;
};

}  // namespace bc
