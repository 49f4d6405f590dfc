#pragma once

#include "platform/core/Prefab.h"

namespace bc {
class AttackRadius;
class MissileBase;
class ParticleSystem;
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

/// The bow: shoots arrows from the hero's shot point; no contact volume of its own.
Template<WeaponBase> BowPrefab();
/// The bow's arrow: a dynamic trigger that flies straight and shrinks away after a hit, with a
/// small puff where it stops.
Template<MissileBase> ArrowPrefab();
Template<ParticleSystem> ArrowPuffPrefab();

/// The bow's reach in world units.
inline constexpr float BowAttackRange = 10.0f;

/// Gives a hero built without them his attack module (melee and bow attacks) and reach disc, and,
/// when `weapon` is set, puts it into his hand. Returns the attack module.
PlayerAttackModule& ArmHero(Player& hero, const Template<WeaponBase>& weapon, float defaultDamage = 10.0f,
                            float bowAttackRange = BowAttackRange);
/// Puts `weapon` into the hero's right hand and makes it his current weapon (a scythe rests in
/// both hands). Null when the hero has no hand to hold it.
WeaponBase* GiveWeapon(Player& hero, const Template<WeaponBase>& weapon);

}  // namespace bc::content
