#pragma once

#include "platform/core/Component.h"
#include "platform/core/Prefab.h"

namespace bc {

class MissileBase;
class PlayerAttackModule;
class PlayerMover;

/// The hero's bow mode: keeps the nearest enemy within the bow's reach as his target and the
/// shooting loop running while one is there and he stands still; the clip's release frame fires
/// an arrow at the target.
class PlayerRangeAttack : public Component {
public:
    /// Arrows per shot.
    static constexpr int CountBullet = 1;

    struct Config {
        PlayerAttackModule* attackModule = nullptr;
        PlayerMover* playerMovement = nullptr;
        Template<MissileBase> missile;
        /// Where arrows appear.
        Transform* shotPoint = nullptr;
        /// World units; also the reach disc's scale.
        float attackRange = 10.0f;
    };
    /// Called once when the hero is armed.
    void Configure(const Config& config);

    float AttackRange() const { return _attackRange; }
    /// Fires one arrow at the target, unless paused, not allowed to attack, walking or aimless.
    /// Called by the shooting clip's release event.
    void Attack();
    /// The extra yaw in degrees of arrow `index` of `count`: a fan centred on the aim.
    static float GetRotation(int index, int count);

    void Update() override;
    void OnDisable() override;

private:
    PlayerAttackModule* _playerAttackModule = nullptr;
    PlayerMover* _playerMovement = nullptr;
    Template<MissileBase> _missileTemplate;
    Transform* _shotPoint = nullptr;
    float _attackRange = 10.0f;
};

}  // namespace bc
