#include "hero/PlayerMover.h"

#include "enemies/EnemyBase.h"
#include "hero/PauseManager.h"
#include "hero/Player.h"
#include "hero/PlayerAttackModule.h"
#include "hero/UnitAnimator.h"
#include "platform/core/Time.h"
#include "platform/physics/CharacterController.h"
#include "platform/ui/Joystick.h"

namespace bc {

void PlayerMover::Configure(const Config& config) {
    _moveSpeed = config.moveSpeed;
    _rotationSpeed = config.rotationSpeed;
    _joystick.Reset(config.joystick);
    _animator = config.animator;
    _playerAttackModule = config.attackModule;
    _myController = config.controller;
}

bool PlayerMover::IsPlayerMoving() const {
    const bc::Joystick* joystick = _joystick.Get();
    return joystick && joystick->Direction().Magnitude() > 0.0f;
}

void PlayerMover::FixedUpdate() {
    if (PauseManager::IsPaused) return;

    const bc::Joystick* joystick = _joystick.Get();
    const Vector2 stick = joystick ? joystick->Direction() : Vector2{};
    const Vector3 d = Vector3{stick.x, 0.0f, stick.y}.Normalized();
    const float step = Time::FixedDeltaTime();

    if (_myController && _myController->Enabled()) {
        _myController->Move(d * (step * _moveSpeed));
        // Move carries no gravity; a hero off the ground falls through the simple move.
        if (!_myController->IsGrounded()) _myController->SimpleMove(Vector3::Zero());
    }

    if (_animator) _animator->SetDirectionValue(d);

    Transform& self = GetTransform();
    if (Transform* target = TargetEnemy()) {
        // Strafe and backward walks blend relative to where he faces, which is the target.
        if (_animator) _animator->SetDirectionValue(self.InverseTransformVector(d));
        const Vector3 from = self.Position();
        const Vector3 to = target->Position();
        const Vector3 look{to.x - from.x, 0.0f, to.z - from.z};
        self.SetRotation(Quaternion::Slerp(self.Rotation(), Quaternion::LookRotation(look), step * _rotationSpeed));
        Aim(self.Forward());
        return;
    }

    if (d == Vector3::Zero()) {
        if (_animator) _animator->SetDirectionValue(Vector3::Zero());
        Aim(Vector3::Zero());
        return;
    }

    // He turns toward his walk, so the walk always plays straight ahead.
    if (_animator) _animator->SetDirectionValue(Vector3::Forward());
    Aim(Vector3::Zero());
    self.SetRotation(Quaternion::Slerp(self.Rotation(), Quaternion::LookRotation(d), step * _rotationSpeed));
}

void PlayerMover::WarpPlayerToPoint(Transform& target) {
    // An enabled controller would undo a direct position change.
    if (_myController) _myController->SetEnabled(false);
    GetTransform().SetPosition(target.Position());
    if (_myController) _myController->SetEnabled(true);
}

PlayerAttackModule* PlayerMover::AttackModule() const {
    if (_playerAttackModule) return _playerAttackModule;
    const Player* player = GetComponent<Player>();
    return player ? player->AttackModule() : nullptr;
}

Transform* PlayerMover::TargetEnemy() const {
    // Without an attack module (tests of movement alone) the provider stands in.
    if (PlayerAttackModule* module = AttackModule()) {
        EnemyBase* target = module->TargetEnemy();
        return target ? &target->GetTransform() : nullptr;
    }
    return _targetProvider ? _targetProvider() : nullptr;
}

void PlayerMover::Aim(Vector3 direction) {
    if (PlayerAttackModule* module = AttackModule()) module->Aim(direction);
    _lastAim = direction;
}

}  // namespace bc
