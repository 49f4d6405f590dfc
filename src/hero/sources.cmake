list(APPEND BONECALL_GAME_SOURCES
  src/hero/ObjectsDestroyer.cpp
  src/hero/Player.cpp
  src/hero/PlayerBackpack.cpp
  src/hero/PlayerDamageIndication.cpp
  src/hero/PlayerHarvestModule.cpp
  src/hero/PlayerMover.cpp
  src/hero/PlayerNonRotatingTransformObject.cpp
  src/hero/PlayerStats.cpp
  src/hero/UnitAnimator.cpp
)
# Hero combat: targeting, melee and weapons.
list(APPEND BONECALL_GAME_SOURCES
  src/hero/AttackRadius.cpp
  src/hero/Bow.cpp
  src/hero/MissileBase.cpp
  src/hero/PermanentUpgrade.cpp
  src/hero/PlayerAttackModule.cpp
  src/hero/PlayerEquipmentManager.cpp
  src/hero/PlayerMeleeAttack.cpp
  src/hero/PlayerRangeAttack.cpp
  src/hero/WeaponBase.cpp
)
