/*
 * Drops the held weapon by unparenting it first, then releasing its rigid body to physics if it
 * has one.
 */
#include "enemies/EnemyEquipment.h"

#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"

namespace bc {

void EnemyEquipment::ThrowWeapon() {
    Transform* weapon = _weaponSocket.Get();
    if (!weapon) return;
    weapon->SetParent(nullptr, true);
    if (Rigidbody* body = weapon->GetGameObject().GetComponent<Rigidbody>()) body->SetIsKinematic(false);
}

}  // namespace bc
