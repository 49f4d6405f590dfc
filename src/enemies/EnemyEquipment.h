#pragma once

#include "platform/core/Component.h"

namespace bc {

/// The weapon in an enemy's hand; it can let it drop (the weapon's body turns dynamic).
class EnemyEquipment : public Component {
public:
    /// `weaponSocket`: the held weapon's transform; its object carries a rigid body that is
    /// kinematic while held.
    void Configure(Transform* weaponSocket) { _weaponSocket = weaponSocket; }
    Transform* WeaponSocket() const { return _weaponSocket.Get(); }

    /// Detaches the weapon where it is and hands it to physics, so that it falls.
    void ThrowWeapon();

private:
    Ref<Transform> _weaponSocket;
};

}  // namespace bc
