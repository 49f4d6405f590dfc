#pragma once

#include "necromancy/SummonedAttack.h"

namespace bc {

class Collider;

/// A big minion's fight: it swings like any minion, but only its weapon hurts, every enemy the
/// weapon touches, swinging or not.
class SummonedBossMelee : public SummonedAttack {
public:
    /// A body touched the weapon (through the weapon's relay): an enemy takes the damage.
    void OnWeaponContact(Collider& other);

protected:
    void Attack() override {}
};

/// Sits on a boss minion's weapon trigger and hands its entries to the minion's attack, which
/// would otherwise also hear its capsule's pairs. Entries while the attack is disabled (the first
/// second of the minion's life) or gone (its death) are dropped.
class SummonedWeaponContact : public Component {
public:
    void Configure(SummonedBossMelee* attack) { _attack.Reset(attack); }
    void OnTriggerEnter(Collider& other) override;

private:
    Ref<SummonedBossMelee> _attack;
};

}  // namespace bc
