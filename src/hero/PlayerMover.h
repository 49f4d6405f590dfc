#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"

#include <functional>

namespace bc {

class CharacterController;
class Joystick;
class PlayerAttackModule;
class UnitAnimator;

/// Walks the hero with the joystick at one speed, keeps him on the ground, and turns him: to
/// face his target while he has one (walking sideways or backwards), else to face his walk.
class PlayerMover : public Component {
public:
    /// What the prefab builder wires: the HUD's joystick (another root) and the hero's own parts.
    struct Config {
        float moveSpeed = 5.0f;      ///< units per second
        float rotationSpeed = 10.0f;
        bc::Joystick* joystick = nullptr;
        UnitAnimator* animator = nullptr;
        PlayerAttackModule* attackModule = nullptr;
        CharacterController* controller = nullptr;
    };
    /// Called once by the prefab builder, before the object wakes.
    void Configure(const Config& config);

    CharacterController* MyController() const { return _myController; }
    bc::Joystick* Joystick() const { return _joystick.Get(); }
    /// True for any non-zero stick, even one too small to give a walk direction.
    bool IsPlayerMoving() const;
    /// Puts the hero at `target`'s world position; the rotation stays.
    void WarpPlayerToPoint(Transform& target);

    /// Where the target enemy stands, or null. Until the attack module exists this is the only
    /// source of a target (tests set it); with neither there is no target.
    void SetTargetProvider(std::function<Transform*()> provider) { _targetProvider = std::move(provider); }
    /// The last direction handed to the aim (the attack module receives it once it exists).
    Vector3 LastAim() const { return _lastAim; }

    void FixedUpdate() override;

private:
    /// The configured attack module, else the hub's (a hero armed after he was built).
    PlayerAttackModule* AttackModule() const;
    Transform* TargetEnemy() const;
    void Aim(Vector3 direction);

    float _moveSpeed = 5.0f;
    float _rotationSpeed = 10.0f;
    Ref<bc::Joystick> _joystick;
    UnitAnimator* _animator = nullptr;
    PlayerAttackModule* _playerAttackModule = nullptr;
    CharacterController* _myController = nullptr;
    std::function<Transform*()> _targetProvider;
    Vector3 _lastAim{};
};

}  // namespace bc
