/*
 * Passes weapon trigger entries to a boss minion's attack, which hits once per entry for each
 * collider whose object carries an EnemyBase.
 */
#include "necromancy/SummonedBossMelee.h"

#include "enemies/EnemyBase.h"
#include "platform/physics/Collider.h"

namespace bc {

void SummonedBossMelee::OnWeaponContact(Collider& other) {
    if (EnemyBase* enemy = other.GetGameObject().GetComponent<EnemyBase>()) Hit(*enemy);
}

void SummonedWeaponContact::OnTriggerEnter(Collider& other) {
    SummonedBossMelee* attack = _attack.Get();
    if (attack && attack->IsActiveAndEnabled()) attack->OnWeaponContact(other);
}

}  // namespace bc
