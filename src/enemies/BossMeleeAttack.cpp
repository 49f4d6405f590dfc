#include "enemies/BossMeleeAttack.h"

#include "platform/physics/Collider.h"

namespace bc {

void BossMeleeAttack::OnWeaponContact(Collider& other) {
    GameObject& body = other.GetGameObject();
    if (!body.CompareTag("Summoned") && !body.CompareTag("Player")) return;
    if (IDamageable* target = body.GetComponent<IDamageable>()) target->TakeDamage(_damage);
}

}  // namespace bc
