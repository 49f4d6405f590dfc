list(APPEND BONECALL_GAME_SOURCES
  src/necromancy/Bone.cpp
  src/necromancy/EnemyNecroficationModule.cpp
  src/necromancy/EnemySummonModule.cpp
  src/necromancy/GlobalNecroficationManager.cpp
  src/necromancy/PlayerSummonedManager.cpp
  src/necromancy/Showcase.cpp
  src/necromancy/SummonedAgentMover.cpp
  src/necromancy/SummonedAnimator.cpp
  src/necromancy/SummonedAttack.cpp
  src/necromancy/SummonedBase.cpp
  src/necromancy/SummonedBossMelee.cpp
  src/necromancy/SummonedHarvestModule.cpp
)
