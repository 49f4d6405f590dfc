#pragma once

#include "world/LevelBase.h"

namespace bc {

/// A fight level the hero walks through; the only kind of level a portal can take him to.
class CorridorLevel : public LevelBase {};

}  // namespace bc
