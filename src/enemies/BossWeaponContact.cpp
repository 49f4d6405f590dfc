/*
 * Passes each trigger entry on only while the referenced attack still exists.
 */
#include "enemies/BossWeaponContact.h"

#include "enemies/BossMeleeAttack.h"

namespace bc {

void BossWeaponContact::OnTriggerEnter(Collider& other) {
    if (BossMeleeAttack* attack = _attack.Get()) attack->OnWeaponContact(other);
}

}  // namespace bc
