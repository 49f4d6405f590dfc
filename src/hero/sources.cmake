list(APPEND BONECALL_GAME_SOURCES
  src/hero/ObjectsDestroyer.cpp
  src/hero/Player.cpp
  src/hero/PlayerDamageIndication.cpp
  src/hero/PlayerMover.cpp
  src/hero/PlayerStats.cpp
  src/hero/UnitAnimator.cpp
)
