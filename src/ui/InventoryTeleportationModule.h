#pragma once

#include "platform/core/Routine.h"
#include "platform/core/Singleton.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace bc {

/// Where the hero stood, and which way he faced, before the trip to the wardrobe.
struct BeforeTeleport {
    BeforeTeleport() = default;
    BeforeTeleport(Vector3 position, Quaternion rotation) : Position(position), Rotation(rotation) {}
    Vector3 Position;
    Quaternion Rotation = Quaternion::Identity();
};

/// Carries the hero to the wardrobe corner behind a fade, and back to the very spot he left.
class InventoryTeleportationModule : public Singleton<InventoryTeleportationModule> {
public:
    /// Seconds from the start of the fade to the cut, while the screen is covered.
    static constexpr float FadeCoverSeconds = 0.3f;

    void Configure(Transform* pointToTeleport) { _pointToTeleport = pointToTeleport; }

    /// The trip out: fade, wardrobe camera, the window, the hero's controller off, his place
    /// remembered and the hero put at the wardrobe.
    Routine TeleportPlayerToWardrobe();
    /// The trip back: the window off, fade, play camera, the hero back where he was, controller on.
    Routine TeleportPlayerToPreviousPosition();
    /// From the start of a trip until it has put the hero down.
    bool IsTeleporting() const { return _isTeleporting; }
    /// Whether the hero is at the wardrobe (from the end of the trip out to the start of the trip back).
    bool IsAtWardrobe() const { return _isAtWardrobe; }
    const BeforeTeleport& Before() const { return _beforeTeleport; }

private:
    Transform* _pointToTeleport = nullptr;
    BeforeTeleport _beforeTeleport;
    bool _isTeleporting = false;
    bool _isAtWardrobe = false;
};

}  // namespace bc
