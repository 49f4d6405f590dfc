#pragma once

#include "resources/HarvestableUnitBase.h"

namespace bc {

/// A deposit of gems: digs like any other.
class GemRock : public HarvestableUnitBase {};

}  // namespace bc
