/*
 * Runs a deposit from its listing in the registry to its last part. Trigger events tell the hero's
 * module which deposit is near and keep the list of minions inside. The dig routine lives only
 * while that module still points here, and adds to the dig value on each tick until a part is due.
 * Parts fall through `DropPart`, whether the routine or another caller asks, and the last one
 * leads into `DestroyThis`. The harvested flag set there keeps the deposit from being listed or
 * dug again.
 */
#include "resources/HarvestableUnitBase.h"

#include "hero/Player.h"
#include "hero/PlayerHarvestModule.h"
#include "necromancy/SummonedBase.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Tween.h"
#include "resources/DepositRegistry.h"
#include "resources/ResourceTally.h"
#include "resources/ResourceUnit.h"

#include <algorithm>
#include <cmath>

namespace bc {

namespace {

// Null when there is no hero or he has no module, so callers test the result before using it.
PlayerHarvestModule* HeroHarvestModule() {
    Player* hero = Player::InstanceIfAny();
    return hero ? hero->HarvestModule() : nullptr;
}

DepositRegistry& Registry(const Component& c) { return c.GetGameObject().GetScene().GetEngine().GetService<DepositRegistry>(); }

/// -3..2 spread over the offsets -3, -2, 0 and 2: the small ones are doubled.
float DropOffset(int a) { return std::abs(static_cast<float>(a)) <= 1.5f ? 2.0f * static_cast<float>(a) : static_cast<float>(a); }

}  // namespace

void HarvestableUnitBase::Configure(const Config& config) {
    _model = config.model;
    _parts = config.parts;
    _dropTemplate = config.dropTemplate;
    _dropCountPerPart = config.dropCountPerPart;
    _harvestParticles = config.harvestParticles;
    _pointsForHelpers = config.pointsForHelpers;
    _digSound = config.digSound;
    _currentDigValue = config.currentDigValue;
}

void HarvestableUnitBase::Awake() {
    // The rest scale must be read before the first punch changes it, and `Configure` must have set
    // the model by then.
    if (_model) _modelRestScale = _model->LocalScale();
}

void HarvestableUnitBase::OnEnable() {
    if (!_isHarvested) Registry(*this).AddDeposit(*this);
}

// `DestroyThis` removes the deposit too, so this call can name one that is no longer listed.
void HarvestableUnitBase::OnDisable() { Registry(*this).RemoveDeposit(*this); }

void HarvestableUnitBase::OnTriggerEnter(Collider& other) {
    if (other.GetComponentInParent<Player>()) {
        // The latest deposit entered wins. If he still stands in another one, that one's routine
        // ends at its next `HeroDigsHere` check.
        if (PlayerHarvestModule* module = HeroHarvestModule()) module->SetHarvestableUnitNear(this);
        return;
    }
    // The minion's own body, not a collider on one of its parts.
    if (SummonedBase* minion = other.GetGameObject().GetComponent<SummonedBase>()) _harvestHelpers.push_back(minion);
}

void HarvestableUnitBase::OnTriggerExit(Collider& other) {
    if (other.GetComponentInParent<Player>()) {
        // Only his own deposit: leaving this one must not end the dig at another he stands in.
        PlayerHarvestModule* module = HeroHarvestModule();
        if (module && module->HarvestableUnitNear() == this) module->SetHarvestableUnitNear(nullptr);
        return;
    }
    if (SummonedBase* minion = other.GetGameObject().GetComponent<SummonedBase>()) {
        // Entering adds one entry per collider, so leaving takes out just one: a minion object
        // with two colliders inside stays a helper until both have left.
        auto it = std::find(_harvestHelpers.begin(), _harvestHelpers.end(), minion);
        if (it != _harvestHelpers.end()) _harvestHelpers.erase(it);
        std::erase(_helpersGoingToHelp, minion->AgentMover());
    }
}

// The search goes forward from the newest reservation and does not look back for gaps. With three
// spots and only the third still reserved, the candidate is index 3 and nothing is reserved,
// although `IsFreePlacesForHelpers` is true. Callers learn the outcome from
// `GetReservedPointForMove`. A module that calls twice gets two reservations.
void HarvestableUnitBase::ReservePointForSummon(SummonedHarvestModule* summonedHarvestModule) {
    size_t candidate = 0;
    if (!_pointsForHelpersWithHelpers.empty()) {
        Transform* last = _pointsForHelpersWithHelpers.back().first;
        auto it = std::find(_pointsForHelpers.begin(), _pointsForHelpers.end(), last);
        candidate = static_cast<size_t>(it - _pointsForHelpers.begin()) + 1;
    }
    if (candidate >= _pointsForHelpers.size()) return;
    _pointsForHelpersWithHelpers.emplace_back(_pointsForHelpers[candidate], summonedHarvestModule);
}

Transform* HarvestableUnitBase::GetReservedPointForMove(const SummonedHarvestModule* summonedHarvestModule) const {
    for (const auto& [point, module] : _pointsForHelpersWithHelpers)
        if (module == summonedHarvestModule) return point;
    return nullptr;
}

void HarvestableUnitBase::RemovePointReservation(const SummonedHarvestModule* summonedHarvestModule) {
    auto it = std::find_if(_pointsForHelpersWithHelpers.begin(), _pointsForHelpersWithHelpers.end(),
                           [&](const auto& pair) { return pair.second == summonedHarvestModule; });
    if (it != _pointsForHelpersWithHelpers.end()) _pointsForHelpersWithHelpers.erase(it);
}

// The spot follows from the mover's place in the list, not from a stored pair. When an earlier
// mover leaves the trigger, later ones move up an index and get a different spot on their next
// call. A mover beyond the last spot stays registered and gets null.
Transform* HarvestableUnitBase::ReturnPointForHelpers(SummonedAgentMover* summoned) {
    auto it = std::find(_helpersGoingToHelp.begin(), _helpersGoingToHelp.end(), summoned);
    if (it == _helpersGoingToHelp.end()) it = _helpersGoingToHelp.insert(_helpersGoingToHelp.end(), summoned);
    const size_t index = static_cast<size_t>(it - _helpersGoingToHelp.begin());
    return index < _pointsForHelpers.size() ? _pointsForHelpers[index] : nullptr;
}

void HarvestableUnitBase::StartHarvestRoutine() {
    // The routine may have ended by itself (the hero left): a finished one is started again.
    if (_harvestRoutine.IsRunning() || _isHarvested) return;
    _harvestRoutine = StartRoutine(HarvestWithDelay());
}

void HarvestableUnitBase::StopHarvestRoutine() {
    if (_harvestRoutine) StopRoutine(_harvestRoutine);
    // Clearing the handle leaves no reference to the stopped routine, so `StartHarvestRoutine` can
    // begin a new one.
    _harvestRoutine.Clear();
}

bool HarvestableUnitBase::HeroDigsHere() const {
    const PlayerHarvestModule* module = HeroHarvestModule();
    return module && module->HarvestableUnitNear() == this;
}

Routine HarvestableUnitBase::HarvestWithDelay() {
    const WaitSeconds tick(Time::FixedDeltaTime());
    while (HeroDigsHere()) {
        // The helper count is read anew on each tick, so minions coming or going change the speed
        // at once.
        _currentDigValue += _defaultDigSpeed + _digSpeedPerSummon * static_cast<float>(_harvestHelpers.size());
        if (_digValuePerLevel <= _currentDigValue) {
            // Any surplus is dropped: a value of 510 against the 500 needed restarts at 0, not at
            // 10.
            _currentDigValue = 0.0f;
            // On the last part this call reaches `StopHarvestRoutine` from inside the routine
            // itself, and the cleared near deposit would also end the loop.
            DropPart();
        }
        co_await tick;
    }
}

void HarvestableUnitBase::DropPart() {
    if (_parts.empty()) return;
    Transform* part = _parts.back();
    // The part leaves the stack before its tween starts, so a second drop during the 0.3 seconds
    // of shrinking takes the next part.
    _parts.pop_back();
    const Vector3 partPosition = part->Position();
    GameObject* partObject = &part->GetGameObject();
    tween::Scale(*part, 0.0f, 0.3f).OnComplete([partObject] { Destroy(partObject); });
    PunchModel({0.1f, 0.1f, 0.1f});
    // Each call throws two pickups, so a count of 3 gives 6 for this part.
    for (int i = 0; i < _dropCountPerPart; ++i) SpawnResources(partPosition);
    for (ParticleSystem* particles : _harvestParticles)
        if (particles) particles->Play();
    if (_digSound) _digSound->PlayOneShot("dig");
    ++ResourceTally::Instance().partsDropped;
    // Kept last, because `DestroyThis` destroys this component.
    if (_parts.empty()) DestroyThis();
}

void HarvestableUnitBase::SpawnResources(Vector3 pos) {
    if (!_dropTemplate) return;
    const Vector3 here = GetTransform().Position();
    for (int i = 0; i < 2; ++i) {
        const int a = Random::Range(-3, 3);
        const int b = Random::Range(-3, 3);
        ResourceUnit& unit = Instantiate(_dropTemplate, pos, Quaternion::Identity());
        tween::Scale(unit.GetTransform(), 1.0f, 0.3f).From(Vector3{0.1f, 0.1f, 0.1f});
        // Pickups start at the fallen part but land around the deposit, at the deposit's own
        // height. With the deposit at (10, 0, 5), a = -1 and b = 2 give the offsets -2 and 2, so
        // the landing point is (8, 0, 7).
        unit.MoveToAndEnableCollider({here.x + DropOffset(a), here.y, here.z + DropOffset(b)}, 1.0f);
    }
}

void HarvestableUnitBase::DestroyThis() {
    // Set before anything else, so that listeners of `IsHarvested` cannot start the routine again.
    _isHarvested = true;
    // Out of the detectors' sight at once: a detector re-armed by the harvest must not take it again.
    Registry(*this).RemoveDeposit(*this);
    StopHarvestRoutine();
    ++ResourceTally::Instance().depositsHarvested;
    // Listeners run while the hero's module may still point here; it is released only afterwards,
    // and only if it has not moved on to another deposit.
    IsHarvested.Invoke();
    PlayerHarvestModule* module = HeroHarvestModule();
    if (module && module->HarvestableUnitNear() == this) module->SetHarvestableUnitNear(nullptr);
    Destroy(this);
}

void HarvestableUnitBase::VibrateOnPlayerAnimation() { PunchModel({0.2f, 0.0f, 0.2f}); }

void HarvestableUnitBase::PunchModel(Vector3 punch) {
    if (!_model) return;
    // The running punch is killed before the reset, or it would go on writing its own scale over
    // it.
    tween::Kill(*_model);
    _model->SetLocalScale(_modelRestScale);
    tween::PunchScale(*_model, punch, 0.5f, 10, 1.0f);
}

}  // namespace bc
