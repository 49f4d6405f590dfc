#pragma once

#include "world/LevelBase.h"

#include <vector>

namespace bc {

class PortalBase;

/// The home land. It is never the current level: at home `CurrentLevel` is null.
class HomeLand : public LevelBase {
public:
    void SetPortals(std::vector<PortalBase*> portals) { _portals = std::move(portals); }
    const std::vector<PortalBase*>& Portals() const { return _portals; }

private:
    std::vector<PortalBase*> _portals;
};

}  // namespace bc
