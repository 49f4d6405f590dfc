#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/math/Vector3.h"

namespace bc {

class HarvestableUnitBase;
class Player;

/// The hero digs by himself: standing still in a deposit's volume with no enemy near, he swaps his
/// weapon for the pickaxe, turns to the deposit and starts the dig loop; moving or an enemy
/// coming near stops it and swaps the tools back.
class PlayerHarvestModule : public Component {
public:
    /// Seconds between two looks at whether he may dig.
    static constexpr float CheckInterval = 0.5f;

    struct Config {
        Player* player = nullptr;
        /// The pickaxe in his hand; active only while he digs.
        GameObject* pickaxe = nullptr;
        /// An enemy this close stops the digging when he has no bow attack to take its reach from.
        float enemyStopRadius = 12.0f;
    };
    /// Called once by the prefab builder, before the object wakes.
    void Configure(const Config& config);

    HarvestableUnitBase* HarvestableUnitNear() const { return _harvestableUnitNear.Get(); }
    /// Written by deposits as he enters or leaves them and when they are harvested. A deposit starts
    /// the check; null stops the digging and the check.
    void SetHarvestableUnitNear(HarvestableUnitBase* value);

    bool IsHarvesting() const { return _isHarvesting; }
    bool IsCheckRunning() const { return _checkRoutine.IsRunning(); }

    void Start() override;

private:
    Routine CheckForDigRequirements();
    void StartDigging();
    void StopDigging();
    bool IsPlayerAttacking() const;
    void StartDiggingAnimations(HarvestableUnitBase& harvestableUnitBase);
    void StopDiggingAnimations();
    /// The weapon in his hand, or null.
    Transform* CurrentWeapon() const;

    GameObject* _pickaxe = nullptr;
    Ref<HarvestableUnitBase> _harvestableUnitNear;
    Player* _player = nullptr;
    Vector3 _defaultPickAxeScale = Vector3::One();
    float _enemyStopRadius = 12.0f;
    bool _isHarvesting = false;
    RoutineHandle _checkRoutine;
};

}  // namespace bc
