#pragma once

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/physics/Collider.h"

#include <cstdint>
#include <vector>

namespace bc {

class HarvestableUnitBase;
class SummonedHarvestModule;

/// The world's deposits and the minions' deposit detectors. Deposits are few and detectors many
/// (one per minion), so a detector is no trigger in the physics world, where it would pair with
/// every unit around it: after every physics step, where trigger calls come, each detector's
/// sphere is tested here against the colliders on the deposits' objects. A deposit that starts
/// touching a detector is reported to it once, as a trigger would report it entering; it is
/// reported again only after it stopped touching, left the list, or the detector was re-armed.
/// Several reports of one step come in the order the pairs would have in the physics world
/// (by when each side last joined).
class DepositRegistry : public EngineService {
public:
    static constexpr ServiceOrder kServiceOrder = ServiceOrder::AfterPhysics;

    void OnFixedStep(float dt) override;

    /// From a deposit while it is enabled in an active object and not harvested.
    void AddDeposit(HarvestableUnitBase& deposit);
    /// Ends every detector's touch with it, so that it is reported anew if it comes back.
    void RemoveDeposit(HarvestableUnitBase& deposit);
    /// From a detector while it is enabled in an active object; it touches nothing yet.
    void AddDetector(SummonedHarvestModule& detector);
    void RemoveDetector(SummonedHarvestModule& detector);
    /// The detector forgets what it touches: every deposit touching it is reported at the next step.
    void Rearm(SummonedHarvestModule& detector);

    size_t DepositCount() const { return _deposits.size(); }
    size_t DetectorCount() const { return _detectors.size(); }

private:
    struct Deposit {
        Ref<HarvestableUnitBase> deposit;
        uint32_t joined = 0;
    };
    struct Volume {
        Bounds bounds;
        bool isSphere = false;
        size_t deposit = 0;  ///< index in `_deposits`
    };
    struct Entering {
        uint64_t key;
        Ref<SummonedHarvestModule> detector;
        Ref<HarvestableUnitBase> deposit;
    };

    std::vector<Deposit> _deposits;
    std::vector<Ref<SummonedHarvestModule>> _detectors;
    uint32_t _joins = 0;
    static bool Touches(const Volume& volume, Vector3 centre, float radius);

    std::vector<Volume> _volumes;
    std::vector<Entering> _entering;
    std::vector<HarvestableUnitBase*> _touching;
};

}  // namespace bc
