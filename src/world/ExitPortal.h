#pragma once

#include "platform/core/Component.h"
#include "world/IPlayerWaitAreaOperator.h"

namespace bc {

class ParticleSystem;
class PlayerWaitArea;

/// The way home from a fight level: when its wait area fills, the hero's minions jump into the
/// portal one after another, then the hero, and the game goes home.
class ExitPortal : public Component, public IPlayerWaitAreaOperator {
public:
    /// What the level builder wires: the exit's own wait area, particles and jump point.
    struct Config {
        PlayerWaitArea* waitArea = nullptr;
        ParticleSystem* particlesOnTeleport = nullptr;
        Transform* jumpPoint = nullptr;
    };
    /// Called once by the level builder, before the object wakes.
    void Configure(const Config& config);

    void CheckForWaitAreaRequirements() override {}
    /// The exit is under way (it runs once per visit).
    bool IsTeleporting() const { return static_cast<bool>(_teleportRoutine); }
    PlayerWaitArea* WaitArea() const { return _playerWaitArea; }

    void Start() override;

private:
    void TeleportToHomeLand();
    Routine TeleportAnimations();
    void PlayEffect();

    PlayerWaitArea* _playerWaitArea = nullptr;
    ParticleSystem* _particlesOnTeleport = nullptr;
    Transform* _jumpPoint = nullptr;
    RoutineHandle _teleportRoutine;
};

}  // namespace bc
