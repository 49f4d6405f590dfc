#include "content/Layers.h"

#include "platform/physics/Physics.h"

#include <initializer_list>

namespace bc::content {

namespace {

void OnlyMeets(int layer, std::initializer_list<int> partners) {
    for (int other = 0; other < 32; ++other) {
        bool meets = false;
        for (int p : partners) meets = meets || p == other;
        Physics::IgnoreLayerCollision(layer, other, !meets);
    }
}

}  // namespace

void ApplyLayerMatrix() {
    using namespace layers;
    OnlyMeets(PickupTrigger, {Pickups});
    OnlyMeets(BodyPieces, {Ground, Obstacles, Chunks});
    // Dropped gear lands on the ground and scenery and on other gear, never on a standing unit
    // or the hero (a spear let go in front of him would rest across his shoulders).
    OnlyMeets(LooseGear, {LooseGear, Ground, Obstacles, Chunks, FarBehind});
    OnlyMeets(Deposits, {Hero, Units});
    OnlyMeets(SpawnVolumes, {Hero});
    // Money lands on the ground, bounces off scenery and other money; the taker collects it.
    OnlyMeets(Pickups, {Pickups, Ground, Obstacles, Chunks, PickupTrigger, FarBehind});
    OnlyMeets(Collectables, {Hero});
    OnlyMeets(ChunkTriggers, {Hero});
    OnlyMeets(FarBehind, {Units, Pickups, LooseGear, Chunks});
}

}  // namespace bc::content
