#pragma once

#include "hero/WeaponBase.h"

namespace bc {

/// A one-handed sword: the arm rig stays off while it is held.
class SwordOneHanded : public WeaponBase {};

}  // namespace bc
