#pragma once

#include "platform/core/Singleton.h"

namespace bc {

/// What the resource loop did during a run, for the run summary: kept across scene loads, so the
/// way home does not wipe the figures of the fight before it.
class ResourceTally : public Singleton<ResourceTally> {
public:
    int depositsHarvested = 0;
    int partsDropped = 0;
    /// Pickups that reached the hero (money pieces and resource pickups alike).
    int pickupsCollected = 0;
    int moneyPiecesDropped = 0;
    int magnetsDropped = 0;
    int magnetsCollected = 0;

    void Awake() override;
};

}  // namespace bc
