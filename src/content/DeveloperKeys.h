#pragma once

#include "platform/core/Component.h"

namespace bc::content {

/// Keys for trying the hero out while developing: F2 hurts him by 50, F3 turns on a regeneration
/// of 2 % of his maximum health per second, F4 applies the permanent upgrades (+30 % damage, +20 %
/// maximum health, +1 % regeneration per second; again on every press, until the way home).
class DeveloperKeys : public Component {
public:
    void Update() override;
};

}  // namespace bc::content
