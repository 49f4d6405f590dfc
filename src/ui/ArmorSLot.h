#pragma once

#include <cstdint>

namespace bc {

/// The wardrobe's slots. Stored as a 32-bit integer; a value outside 0-6 is no slot.
enum class ArmorSLot : int32_t { Helm = 0, Armor = 1, Boots = 2, Cape = 3, Weapon = 4, Bracers = 5, Bow = 6 };

}  // namespace bc
