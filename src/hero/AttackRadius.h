#pragma once

#include "platform/core/Component.h"
#include "platform/math/Color.h"

namespace bc {

class Image;
class PlayerAttackModule;

/// The translucent disc around the hero showing the bow's reach: it fades in when he switches to
/// the bow or loses his target, and out when he gets one or switches to melee.
class AttackRadius : public Component {
public:
    /// What arming the hero wires: the disc's own image and the hero's attack module.
    struct Config {
        Image* attackRangeImage = nullptr;
        PlayerAttackModule* attackModule = nullptr;
        /// The reach the disc's scale is multiplied by (a disc drawn for a reach of 1 shows it) when
        /// the attack module has no bow attack; with one, the bow's own reach is used.
        float bowAttackRange = 1.0f;
    };
    /// Called once when the hero is armed.
    void Configure(const Config& config);

    /// true fades to half-transparent in 2 s, false to invisible; the same fade again does nothing,
    /// the opposite one takes over at the current colour.
    void SetAttackRadiusVisibility(bool state);
    bool IsSwitchingToZero() const { return _isSwitchingToZero; }
    bool IsSwitchingToOne() const { return _isSwitchingToOne; }

    void Start() override;

private:
    Image* _attackRangeImage = nullptr;
    PlayerAttackModule* _playerAttackModule = nullptr;
    float _bowAttackRange = 1.0f;
    bool _isSwitchingToZero = false;
    bool _isSwitchingToOne = false;
    Color _defaultColor;
};

}  // namespace bc
