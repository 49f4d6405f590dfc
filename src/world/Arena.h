#pragma once

#include "world/LevelBase.h"

namespace bc {

class ArenaBuilder;

/// An endless arena level; its builder grows ground chunks around the hero.
class Arena : public LevelBase {
public:
    bc::ArenaBuilder* ArenaBuilder() const { return _arenaBuilder; }
    void SetArenaBuilder(bc::ArenaBuilder* builder) { _arenaBuilder = builder; }

private:
    bc::ArenaBuilder* _arenaBuilder = nullptr;
};

}  // namespace bc
