#pragma once

#include "building/IConstructable.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "world/IPlayerWaitAreaOperator.h"

namespace bc {

class ConstructionManager;
class ParticleSystem;
class PlayerWaitArea;

/// A portal of the home land, usually the product of a construction site: its site switches it
/// off until it is built.
class PortalBase : public Component, public IConstructable, public IPlayerWaitAreaOperator {
public:
    /// What the level builder wires: the portal's own particles and wait area, and the level's
    /// construction manager.
    struct Config {
        ParticleSystem* portalParticles = nullptr;
        ConstructionManager* constructionManager = nullptr;
        PlayerWaitArea* waitArea = nullptr;
    };
    /// Called once by the level builder, before the object wakes.
    void Configure(const Config& config);

    void SetScriptEnableState(bool state) override { SetEnabled(state); }
    void DefaultConstructionAlert() override {}
    void CheckForWaitAreaRequirements() override {}

    PlayerWaitArea* WaitArea() const { return _playerWaitArea; }
    ParticleSystem* PortalParticles() const { return _portalParticles; }

protected:
    ParticleSystem* _portalParticles = nullptr;
    Ref<ConstructionManager> _constructionManager;
    PlayerWaitArea* _playerWaitArea = nullptr;
};

}  // namespace bc
