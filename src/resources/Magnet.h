#pragma once

#include "resources/CollectableUnitBase.h"

namespace bc {

/// Pulls every money piece of the current level within its range to the hero when he takes it.
class Magnet : public CollectableUnitBase {
public:
    /// World units; a piece exactly this far away is pulled.
    void SetRange(float range) { _range = range; }
    float Range() const { return _range; }

protected:
    void CollectAction() override;

private:
    float _range = 100.0f;
};

}  // namespace bc
