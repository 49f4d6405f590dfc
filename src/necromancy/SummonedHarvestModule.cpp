#include "necromancy/SummonedHarvestModule.h"

#include "necromancy/SummonedAgentMover.h"
#include "necromancy/SummonedAnimator.h"
#include "necromancy/SummonedBase.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Tween.h"
#include "resources/HarvestableUnitBase.h"

namespace bc {

void SummonedHarvestModule::Configure(const Config& config) {
    _summonedBase = config.summonedBase;
    _animator = config.animator;
    _mover = config.mover;
    _harvestDetectorTrigger = config.harvestDetectorTrigger;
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

void SummonedHarvestModule::OnDestroy() { ReleaseAndStop(); }

void SummonedHarvestModule::ReleaseAndStop() {
    if (HarvestableUnitBase* deposit = _harvestableUnitBase.Get()) deposit->RemovePointReservation(this);
    _harvestableUnitBase.Reset(nullptr);
    StartDigging(false);
}

void SummonedHarvestModule::RearmDetector() {
    if (!_harvestDetectorTrigger) return;
    _harvestDetectorTrigger->SetEnabled(false);
    _harvestDetectorTrigger->SetEnabled(true);
}

void SummonedHarvestModule::OnDetectorEnter(Collider& other) {
    if (!_awake || _dead || !Enabled() || HarvestableTarget()) return;
    HarvestableUnitBase* deposit = other.GetGameObject().GetComponent<HarvestableUnitBase>();
    if (deposit && deposit->IsFreePlacesForHelpers()) SetHarvestableTarget(deposit);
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

void HarvestDetectorRelay::OnTriggerEnter(Collider& other) {
    if (SummonedHarvestModule* module = _module.Get()) module->OnDetectorEnter(other);
}

}  // namespace bc
