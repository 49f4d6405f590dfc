list(APPEND BONECALL_GAME_SOURCES
  src/enemies/BossMeleeAttack.cpp
  src/enemies/BossWeaponContact.cpp
  src/enemies/DestinationFeed.cpp
  src/enemies/EnemyAgentMover.cpp
  src/enemies/EnemyAnimatorBase.cpp
  src/enemies/EnemyAttack.cpp
  src/enemies/EnemyBase.cpp
  src/enemies/EnemyDamageIndication.cpp
  src/enemies/EnemyEquipment.cpp
  src/enemies/EnemySpawnPoint.cpp
  src/enemies/EnemySpawner.cpp
  src/enemies/EnemyVisualEffectsManager.cpp
  src/enemies/Facing.cpp
  src/enemies/UnitGrid.cpp
)
