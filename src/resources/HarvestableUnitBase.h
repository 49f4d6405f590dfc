#pragma once

#include "platform/core/Action.h"
#include "platform/core/Component.h"
#include "platform/core/Prefab.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"

#include <utility>
#include <vector>

namespace bc {

class AudioSource;
class ParticleSystem;
class ResourceUnit;
class SummonedAgentMover;
class SummonedBase;
class SummonedHarvestModule;

/// A deposit: a stack of parts that dig hits knock off from the top, each throwing pickups onto
/// the ground around it. Keeps the dig spots that minions reserve. Once the last part is gone it
/// reports `IsHarvested` and stops being a deposit (its object stays). While enabled and not
/// harvested it is listed in the `DepositRegistry`, where the minions' detectors find it by the
/// colliders on its object.
class HarvestableUnitBase : public Component {
public:
    /// Invoked once, right after the last part dropped.
    Action<> IsHarvested;

    struct Config {
        /// Punched on every hit.
        Transform* model = nullptr;
        /// Lowest first: the last one drops first.
        std::vector<Transform*> parts;
        Template<ResourceUnit> dropTemplate;
        /// Each dropped part throws 2 pickups this many times.
        int dropCountPerPart = 1;
        std::vector<ParticleSystem*> harvestParticles;
        /// Dig spots around the deposit, in the order they are handed out.
        std::vector<Transform*> pointsForHelpers;
        /// Plays "dig" on every dropped part (may be null).
        AudioSource* digSound = nullptr;
        float currentDigValue = 0.0f;
    };
    /// Called once by the prefab builder, before the object wakes.
    void Configure(const Config& config);

    /// True while fewer spots are reserved than there are.
    bool IsFreePlacesForHelpers() const { return _pointsForHelpersWithHelpers.size() < _pointsForHelpers.size(); }
    /// Reserves the spot after the last reserved one; none when that is past the end.
    void ReservePointForSummon(SummonedHarvestModule* summonedHarvestModule);
    /// The spot of that minion's first reservation, or null.
    Transform* GetReservedPointForMove(const SummonedHarvestModule* summonedHarvestModule) const;
    /// Drops that minion's first reservation, if any.
    void RemovePointReservation(const SummonedHarvestModule* summonedHarvestModule);
    /// Registers a mover and hands out the spot of the same index; null past the last spot.
    Transform* ReturnPointForHelpers(SummonedAgentMover* summoned);

    void StartHarvestRoutine();
    void StopHarvestRoutine();
    bool IsHarvestRoutineRunning() const { return _harvestRoutine.IsRunning(); }

    /// Knocks the top part off: it shrinks away, pickups fly out, and after the last part the
    /// deposit is harvested. Nothing once no part is left.
    void DropPart();
    /// The dig hit's punch of the model.
    void VibrateOnPlayerAnimation();

    int PartsLeft() const { return static_cast<int>(_parts.size()); }
    float CurrentDigValue() const { return _currentDigValue; }
    const std::vector<std::pair<Transform*, SummonedHarvestModule*>>& Reservations() const {
        return _pointsForHelpersWithHelpers;
    }
    /// Minions inside the trigger volume.
    const std::vector<SummonedBase*>& HarvestHelpers() const { return _harvestHelpers; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    Routine HarvestWithDelay();
    void SpawnResources(Vector3 pos);
    void DestroyThis();
    /// Punches the model around the scale it rests at, so overlapping punches never drift it.
    void PunchModel(Vector3 punch);
    bool HeroDigsHere() const;

    float _currentDigValue = 0.0f;
    Transform* _model = nullptr;
    std::vector<Transform*> _parts;
    Template<ResourceUnit> _dropTemplate;
    int _dropCountPerPart = 1;
    std::vector<ParticleSystem*> _harvestParticles;
    std::vector<SummonedBase*> _harvestHelpers;
    std::vector<Transform*> _pointsForHelpers;
    std::vector<SummonedAgentMover*> _helpersGoingToHelp;
    RoutineHandle _harvestRoutine;
    const float _defaultDigSpeed = 0.0f;
    const float _digSpeedPerSummon = 0.0f;
    const float _digValuePerLevel = 500.0f;
    std::vector<std::pair<Transform*, SummonedHarvestModule*>> _pointsForHelpersWithHelpers;
    AudioSource* _digSound = nullptr;
    Vector3 _modelRestScale = Vector3::One();
    bool _isHarvested = false;
};

}  // namespace bc
