#include "necromancy/SummonedHarvestModule.h"

#include "necromancy/SummonedAgentMover.h"
#include "necromancy/SummonedAnimator.h"
#include "necromancy/SummonedBase.h"
#include "platform/core/Scene.h"
#include "platform/tween/Tween.h"
#include "resources/DepositRegistry.h"
#include "resources/HarvestableUnitBase.h"

namespace bc {

void SummonedHarvestModule::Configure(const Config& config) {
    _summonedBase = config.summonedBase;
    _animator = config.animator;
    _mover = config.mover;
    _detectorCenter = config.detectorCenter;
    _detectorRadius = config.detectorRadius;
}

void SummonedHarvestModule::Awake() {
    if (_animator) _animator->OnAttack.Add(*this, [this] { DigAnimationShoted(); });
    if (_summonedBase) _summonedBase->IsDead.Add(*this, [this] {
            // A fallen minion gives its spot back at once; it never digs again.
            _dead = true;
            ReleaseAndStop();
        });
    StartRoutine(WakeAfterStartUp());
}

Routine SummonedHarvestModule::WakeAfterStartUp() {
    // Like its movement and attack, it does nothing in its first second; deposits it stood in
    // all along are reported again once it wakes.
    co_await WaitSeconds(SummonedBase::StartUpDelay);
    _awake = true;
    RearmDetector();
}

namespace {

DepositRegistry& Registry(const Component& c) { return c.GetGameObject().GetScene().GetEngine().GetService<DepositRegistry>(); }

}  // namespace

// The detector works while the component is enabled in an active object; switched on again, it
// reports the deposits it stands in as new.
void SummonedHarvestModule::OnEnable() {
    if (_detectorRadius > 0.0f) Registry(*this).AddDetector(*this);
}

void SummonedHarvestModule::OnDisable() {
    if (_detectorRadius > 0.0f) Registry(*this).RemoveDetector(*this);
}

void SummonedHarvestModule::OnDestroy() { ReleaseAndStop(); }

void SummonedHarvestModule::ReleaseAndStop() {
    if (HarvestableUnitBase* deposit = _harvestableUnitBase.Get()) deposit->RemovePointReservation(this);
    _harvestableUnitBase.Reset(nullptr);
    StartDigging(false);
}

void SummonedHarvestModule::RearmDetector() {
    if (_detectorRadius > 0.0f && IsActiveAndEnabled()) Registry(*this).Rearm(*this);
}

void SummonedHarvestModule::OnDetectorEnter(HarvestableUnitBase& deposit) {
    if (!_awake || _dead || !Enabled() || HarvestableTarget()) return;
    if (deposit.IsFreePlacesForHelpers()) SetHarvestableTarget(&deposit);
}

void SummonedHarvestModule::SetHarvestableTarget(HarvestableUnitBase* value) {
    if (_dead) return;
    HarvestableUnitBase* held = HarvestableTarget();
    if (held && !value) held->RemovePointReservation(this);
    _harvestableUnitBase.Reset(value);
    if (!value) {
        if (_animator) _animator->MeleeAttack(false);
        return;
    }
    value->ReservePointForSummon(this);
    if (!value->GetReservedPointForMove(this)) {
        // Every spot after the last reserved one is taken: holding the deposit anyway would keep
        // it from wandering or following the hero, with nowhere to dig.
        _harvestableUnitBase.Reset(nullptr);
        return;
    }
    StartDigging(true);
    value->IsHarvested.Add(*this, [this] { Harvested(); });
}

void SummonedHarvestModule::Harvested() {
    _harvestableUnitBase.Reset(nullptr);
    RearmDetector();
    if (_animator) _animator->MeleeAttack(false);
}

void SummonedHarvestModule::StartDigging(bool state) {
    if (state && !_checkRoutine.IsRunning()) {
        _checkRoutine = StartRoutine(CheckForDig());
    } else if (!state && _checkRoutine) {
        StopRoutine(_checkRoutine);
        _checkRoutine.Clear();
    }
}

Routine SummonedHarvestModule::CheckForDig() {
    const WaitSeconds longWait(1.5);
    const WaitSeconds shortWait(0.5);
    while (HarvestableUnitBase* deposit = HarvestableTarget()) {
        Transform* spot = deposit->GetReservedPointForMove(this);
        if (!spot) break;
        const float d = Vector3::Distance(GetTransform().Position(), spot->Position());
        if (d <= DigReach) {
            DigAnimation();
            Transform& root = GetTransform();
            const Vector3 at = deposit->GetTransform().Position();
            tween::LookAt(root, {at.x, root.Position().y, at.z}, 0.4f);
            co_await longWait;
        } else {
            if (_mover) _mover->SetTargetToHarvestableUnit(deposit);
            co_await shortWait;
        }
    }
    _checkRoutine.Clear();
}

void SummonedHarvestModule::DigAnimation() {
    if (_animator) _animator->MeleeAttack(true);
}

void SummonedHarvestModule::DigAnimationShoted() {
    HarvestableUnitBase* deposit = HarvestableTarget();
    if (!deposit || _dead) return;
    // A swing at an enemy while it holds a deposit lands far from its spot: that digs nothing.
    Transform* spot = deposit->GetReservedPointForMove(this);
    if (!spot || Vector3::Distance(GetTransform().Position(), spot->Position()) > DigReach) return;
    deposit->DropPart();
}

}  // namespace bc
