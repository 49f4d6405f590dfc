/*
 * Runs a pickup's CollectAction once on the hero's touch, then removes it from the current level's
 * drop table and destroys its object.
 */
#include "resources/CollectableUnitBase.h"

#include "hero/Player.h"
#include "platform/core/Prefab.h"
#include "platform/physics/Collider.h"
#include "resources/LevelResourceDropChance.h"
#include "world/LevelBase.h"
#include "world/LevelSwitcherManager.h"

namespace bc {

void CollectableUnitBase::OnTriggerEnter(Collider& other) {
    // The player is searched upwards, so a collider on a child object counts too.
    if (_isCollected || !other.GetComponentInParent<Player>()) return;
    _isCollected = true;
    CollectAction();
    DestroySelf();
}

void CollectableUnitBase::DestroySelf() {
    if (LevelDropTable()) LevelDropTable()->RemoveFromLists(*this);
    Destroy(GetGameObject());
}

// Null without a level switcher or a current level.
LevelResourceDropChance* LevelDropTable() {
    const LevelSwitcherManager* levels = LevelSwitcherManager::InstanceIfAny();
    const LevelBase* level = levels ? levels->CurrentLevel() : nullptr;
    return level ? level->ResourceDropChance() : nullptr;
}

}  // namespace bc
