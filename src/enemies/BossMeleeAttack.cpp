#include "enemies/BossMeleeAttack.h"

#include "platform/physics/Collider.h"

namespace bc {

void BossMeleeAttack::OnWeaponContact(Collider& other) {
    // Switched off by the death or the dance: the weapon no longer hurts, even before this
    // component is destroyed at the end of the frame.
    if (!Enabled()) return;
    GameObject& body = other.GetGameObject();
    if (!body.CompareTag("Summoned") && !body.CompareTag("Player")) return;
    if (IDamageable* target = body.GetComponent<IDamageable>()) target->TakeDamage(_damage);
}

}  // namespace bc
