#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/math/Vector3.h"

#include <cstdint>
#include <vector>

namespace bc {

class DepositRegistry;
class HarvestableUnitBase;
class SummonedAgentMover;
class SummonedAnimator;
class SummonedBase;

/// A minion's digging: it notices a deposit within its detector, reserves one of its dig spots,
/// walks there and swings at it every 1.5 s, each hit knocking a part off. An enemy within
/// notice range still comes first (the movement sees to that). The detector is a sphere round
/// the minion that the `DepositRegistry` tests against the deposits after every physics step;
/// a deposit coming within it is reported once, as a trigger reports a body entering.
class SummonedHarvestModule : public Component {
public:
    /// How near its spot a minion swings, and how near a hit must land to dig.
    static constexpr float DigReach = 4.0f;

    struct Config {
        SummonedBase* summonedBase = nullptr;
        SummonedAnimator* animator = nullptr;
        SummonedAgentMover* mover = nullptr;
        /// The detector's centre, in the minion's own space, and its radius (scaled with the
        /// minion); no radius, no detector.
        Vector3 detectorCenter;
        float detectorRadius = 0.0f;
    };
    /// Called once by the prefab builder, before the object wakes.
    void Configure(const Config& config);

    HarvestableUnitBase* HarvestableTarget() const { return _harvestableUnitBase.Get(); }
    /// A deposit reserves a spot there and starts the dig check; null releases the spot held.
    /// A deposit that hands out no spot is not taken: the minion goes back to its other work.
    void SetHarvestableTarget(HarvestableUnitBase* value);

    /// From the registry: a deposit came within the detector.
    void OnDetectorEnter(HarvestableUnitBase& deposit);

    bool IsCheckRunning() const { return _checkRoutine.IsRunning(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class DepositRegistry;

    Routine CheckForDig();
    Routine WakeAfterStartUp();
    void StartDigging(bool state);
    void DigAnimation();
    void DigAnimationShoted();
    void Harvested();
    void ReleaseAndStop();
    void RearmDetector();

    SummonedBase* _summonedBase = nullptr;
    SummonedAnimator* _animator = nullptr;
    SummonedAgentMover* _mover = nullptr;
    Vector3 _detectorCenter;
    float _detectorRadius = 0.0f;
    // Kept by the registry: where this detector stands in its list, when it last joined or was
    // re-armed (the order of reports), and the deposits it touched after the last step.
    size_t _detectorSlot = SIZE_MAX;
    uint32_t _detectorJoined = 0;
    std::vector<HarvestableUnitBase*> _depositsTouching;
    Ref<HarvestableUnitBase> _harvestableUnitBase;
    RoutineHandle _checkRoutine;
    bool _awake = false;
    bool _dead = false;
};

}  // namespace bc
