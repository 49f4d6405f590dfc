#pragma once

namespace bc {

/// Anything that can be hurt: the hero, enemies, minions.
struct IDamageable {
    virtual ~IDamageable() = default;
    virtual void TakeDamage(float count) = 0;
};

}  // namespace bc
