#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace bc {

class BossMeleeAttack;

/// Sits on a boss's weapon and hands the weapon's trigger entries to the boss's attack: the
/// weapon has a body of its own, so its trigger events reach the weapon's object, not the boss's.
class BossWeaponContact : public Component {
public:
    void Configure(BossMeleeAttack* attack) { _attack.Reset(attack); }
    void OnTriggerEnter(Collider& other) override;

private:
    // Gone once the boss dies or dances: a dropped weapon hurts nobody.
    Ref<BossMeleeAttack> _attack;
};

}  // namespace bc
