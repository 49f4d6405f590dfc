list(APPEND BONECALL_GAME_SOURCES
  src/hero/ObjectsDestroyer.cpp
  src/hero/Player.cpp
)
