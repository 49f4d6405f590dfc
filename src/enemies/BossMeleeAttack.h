#pragma once

#include "enemies/EnemyAttack.h"

namespace bc {

class Collider;

/// A boss's fight: it swings like any enemy, but only its weapon hurts, on every contact with
/// the hero or a minion, swinging or not.
class BossMeleeAttack : public EnemyAttack {
public:
    /// A body touched the boss's weapon: the hero or a minion takes the boss's damage, unless
    /// this attack is switched off (the death, the dance).
    void OnWeaponContact(Collider& other);
    /// For a weapon volume on the boss's own object.
    void OnTriggerEnter(Collider& other) override { OnWeaponContact(other); }

protected:
    void Attack() override {}
};

}  // namespace bc
