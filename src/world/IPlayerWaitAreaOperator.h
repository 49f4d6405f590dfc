#pragma once

namespace bc {

/// A component that operates a wait area (the portals).
class IPlayerWaitAreaOperator {
public:
    virtual ~IPlayerWaitAreaOperator() = default;
    virtual void CheckForWaitAreaRequirements() = 0;
};

}  // namespace bc
