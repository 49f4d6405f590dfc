/*
 * Copies just the hero's position, so this object's own rotation stays as it was; without a hero
 * it stays put.
 */
#include "hero/PlayerNonRotatingTransformObject.h"

#include "hero/Player.h"

namespace bc {

void PlayerNonRotatingTransformObject::LateUpdate() {
    if (Player* hero = Player::InstanceIfAny()) GetTransform().SetPosition(hero->GetTransform().Position());
}

}  // namespace bc
