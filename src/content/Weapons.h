#pragma once

#include "platform/core/Prefab.h"

namespace bc {
class AttackRadius;
class Player;
class PlayerAttackModule;
class WeaponBase;
}  // namespace bc

namespace bc::content {

/// The hero's melee weapons: a trigger volume along the business end, a swing trail and a
/// contact bundle (a small shake, a hit sound, a short rumble).
Template<WeaponBase> ClubPrefab();
Template<WeaponBase> ScythePrefab();
Template<WeaponBase> SwordOneHandedPrefab();

/// The bow's reach disc: a translucent circle lying on the ground around the hero, drawn for a
/// reach of 1 and scaled by the bow's reach when it starts.
Template<AttackRadius> AttackRadiusDiscPrefab();

/// Gives a hero built without them his attack module, melee attack and reach disc, and puts
/// `weapon` into his right hand. Returns the attack module.
PlayerAttackModule& ArmHero(Player& hero, const Template<WeaponBase>& weapon, float defaultDamage = 10.0f,
                            float bowAttackRange = 12.0f);

}  // namespace bc::content
