#pragma once

namespace bc {
class GameObject;
}  // namespace bc

namespace bc::content {

enum class EnemyWeaponKind { Sword, Spear, Club, Axe };
/// A weapon of the enemy kinds held in `hand`: its root carries a kinematic body and a box that
/// is off while held.
GameObject& EnemyWeapon(EnemyWeaponKind kind, GameObject& hand);

enum class EnemyHelmetKind { Cap, Horned, Crown };
/// A helmet of the enemy kinds on `head`: a kinematic body with a sphere that comes off when the
/// enemy dies.
GameObject& EnemyHelmet(EnemyHelmetKind kind, GameObject& head);

}  // namespace bc::content
