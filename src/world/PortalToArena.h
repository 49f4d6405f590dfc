#pragma once

#include "platform/math/Vector3.h"
#include "world/PortalBase.h"

#include <vector>

namespace bc {

class LevelBase;

/// A home-land portal: once built, a full wait area sends the hero to one of its target levels.
class PortalToArena : public PortalBase {
public:
    /// `forceLoadLevelIndex`: index into `targetLevels` of the level to load; -1 picks one at random.
    void SetTargets(std::vector<LevelBase*> targetLevels, int forceLoadLevelIndex);
    const std::vector<LevelBase*>& TargetLevels() const { return _targetLevels; }

    void Start() override;

private:
    void PlayerEnteredArea();
    void PlayerLeftArea();
    void ChangeLevelToArena();

    std::vector<LevelBase*> _targetLevels;
    int _forceLoadLevelIndex = -1;
    Vector3 _defaultParticlesScale{1.0f, 1.0f, 1.0f};
};

}  // namespace bc
