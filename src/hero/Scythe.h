#pragma once

#include "hero/WeaponBase.h"

namespace bc {

/// A scythe: held two-handed at rest and one-handed while swinging.
class Scythe : public WeaponBase {};

}  // namespace bc
