#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace bc {

class Collider;
class HarvestableUnitBase;
class SummonedAgentMover;
class SummonedAnimator;
class SummonedBase;

/// A minion's digging: it notices a deposit within its detector, reserves one of its dig spots,
/// walks there and swings at it every 1.5 s, each hit knocking a part off. An enemy within
/// notice range still comes first (the movement sees to that).
class SummonedHarvestModule : public Component {
public:
    /// How near its spot a minion swings, and how near a hit must land to dig.
    static constexpr float DigReach = 4.0f;

    struct Config {
        SummonedBase* summonedBase = nullptr;
        SummonedAnimator* animator = nullptr;
        SummonedAgentMover* mover = nullptr;
        /// A trigger on the minion-detector layer, on a child carrying a `HarvestDetectorRelay`.
        Collider* harvestDetectorTrigger = nullptr;
    };
    /// Called once by the prefab builder, before the object wakes.
    void Configure(const Config& config);

    HarvestableUnitBase* HarvestableTarget() const { return _harvestableUnitBase.Get(); }
    /// A deposit reserves a spot there and starts the dig check; null releases the spot held.
    /// A deposit that hands out no spot is not taken: the minion goes back to its other work.
    void SetHarvestableTarget(HarvestableUnitBase* value);

    /// From the detector's relay: a deposit came within reach.
    void OnDetectorEnter(Collider& other);

    bool IsCheckRunning() const { return _checkRoutine.IsRunning(); }

    void Awake() override;
    void OnDestroy() override;

private:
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
    Collider* _harvestDetectorTrigger = nullptr;
    Ref<HarvestableUnitBase> _harvestableUnitBase;
    RoutineHandle _checkRoutine;
    bool _awake = false;
    bool _dead = false;
};

/// On the detector's own object: hands the detector's pairs (and only those) to the digging.
/// Ignores them while the digging is off or has not woken yet.
class HarvestDetectorRelay : public Component {
public:
    void Configure(SummonedHarvestModule* module) { _module = module; }
    void OnTriggerEnter(Collider& other) override;

private:
    Ref<SummonedHarvestModule> _module;
};

}  // namespace bc
