#include "resources/DepositRegistry.h"

#include "necromancy/SummonedHarvestModule.h"
#include "platform/physics/Collider.h"
#include "platform/physics/SphereCollider.h"
#include "resources/HarvestableUnitBase.h"

#include <algorithm>
#include <cmath>

namespace bc {

/// Whether a shape touches the sphere: a sphere collider as the sphere it is, any other shape as
/// its world box.
bool DepositRegistry::Touches(const Volume& volume, Vector3 centre, float radius) {
    const Bounds& b = volume.bounds;
    if (volume.isSphere) return Vector3::Distance(centre, b.center) <= radius + b.extents.x;
    const Vector3 lo = b.Min(), hi = b.Max();
    const Vector3 nearest{std::clamp(centre.x, lo.x, hi.x), std::clamp(centre.y, lo.y, hi.y),
                          std::clamp(centre.z, lo.z, hi.z)};
    return Vector3::Distance(centre, nearest) <= radius;
}

namespace {

uint64_t PairKey(uint32_t a, uint32_t b) { return (uint64_t(std::min(a, b)) << 32) | std::max(a, b); }

}  // namespace

void DepositRegistry::AddDeposit(HarvestableUnitBase& deposit) {
    for (const Deposit& d : _deposits)
        if (d.deposit == &deposit) return;
    _deposits.push_back({Ref<HarvestableUnitBase>(deposit), ++_joins});
}

void DepositRegistry::RemoveDeposit(HarvestableUnitBase& deposit) {
    const size_t before = _deposits.size();
    std::erase_if(_deposits, [&](const Deposit& d) { return d.deposit == &deposit; });
    if (_deposits.size() == before) return;
    for (const Ref<SummonedHarvestModule>& ref : _detectors)
        if (SummonedHarvestModule* detector = ref.Get()) std::erase(detector->_depositsTouching, &deposit);
}

void DepositRegistry::AddDetector(SummonedHarvestModule& detector) {
    if (detector._detectorSlot < _detectors.size() && _detectors[detector._detectorSlot] == &detector) return;
    detector._detectorSlot = _detectors.size();
    _detectors.emplace_back(detector);
    Rearm(detector);
}

void DepositRegistry::RemoveDetector(SummonedHarvestModule& detector) {
    const size_t slot = detector._detectorSlot;
    detector._depositsTouching.clear();
    if (slot >= _detectors.size() || _detectors[slot] != &detector) return;
    // Which detector is tested first does not matter: reports are sorted by their pairs.
    _detectors[slot] = std::move(_detectors.back());
    _detectors.pop_back();
    if (slot < _detectors.size())
        if (SummonedHarvestModule* moved = _detectors[slot].Get()) moved->_detectorSlot = slot;
}

void DepositRegistry::Rearm(SummonedHarvestModule& detector) {
    detector._depositsTouching.clear();
    detector._detectorJoined = ++_joins;
}

void DepositRegistry::OnFixedStep(float) {
    // Without deposits nobody touches anything: leaving the list ended every touch.
    if (_deposits.empty()) return;
    std::erase_if(_deposits, [](const Deposit& d) { return !d.deposit; });
    // Components torn down without their callbacks leave empty references behind.
    if (std::any_of(_detectors.begin(), _detectors.end(), [](const auto& d) { return !d; })) {
        std::erase_if(_detectors, [](const auto& d) { return !d; });
        for (size_t i = 0; i < _detectors.size(); ++i) _detectors[i]->_detectorSlot = i;
    }

    // The shapes that can be touched this step, each with the index of its deposit.
    _volumes.clear();
    for (size_t i = 0; i < _deposits.size(); ++i)
        for (const Collider* volume : _deposits[i].deposit->GetGameObject().GetComponents<Collider>())
            if (volume->IsActiveAndEnabled()) _volumes.push_back({volume->GetBounds(), dynamic_cast<const SphereCollider*>(volume) != nullptr, i});

    _entering.clear();
    for (const Ref<SummonedHarvestModule>& ref : _detectors) {
        SummonedHarvestModule& detector = *ref.Get();
        if (detector._detectorRadius <= 0.0f) continue;
        const Transform& t = detector.GetTransform();
        const Vector3 s = t.LossyScale();
        const float radius = detector._detectorRadius * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
        const Vector3 centre = t.TransformPoint(detector._detectorCenter);
        _touching.clear();
        for (const Volume& v : _volumes) {
            HarvestableUnitBase* deposit = _deposits[v.deposit].deposit.Get();
            if ((!_touching.empty() && _touching.back() == deposit) || !Touches(v, centre, radius)) continue;
            _touching.push_back(deposit);
            const auto& before = detector._depositsTouching;
            if (std::find(before.begin(), before.end(), deposit) == before.end())
                _entering.push_back({PairKey(detector._detectorJoined, _deposits[v.deposit].joined), ref, _deposits[v.deposit].deposit});
        }
        detector._depositsTouching.assign(_touching.begin(), _touching.end());
    }
    if (_entering.empty()) return;

    std::sort(_entering.begin(), _entering.end(), [](const Entering& a, const Entering& b) { return a.key < b.key; });
    // A report may change the lists (a deposit taken, a minion gone): walk a copy, and re-check
    // before each that both sides are still there.
    const std::vector<Entering> reports = std::move(_entering);
    _entering.clear();
    for (const Entering& e : reports) {
        SummonedHarvestModule* detector = e.detector.Get();
        HarvestableUnitBase* deposit = e.deposit.Get();
        if (!detector || !deposit || !detector->IsActiveAndEnabled()) continue;
        const auto& touching = detector->_depositsTouching;
        if (std::find(touching.begin(), touching.end(), deposit) == touching.end()) continue;
        detector->OnDetectorEnter(*deposit);
    }
}

}  // namespace bc
