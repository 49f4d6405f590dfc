list(APPEND BONECALL_GAME_SOURCES
  src/world/ArenaChunk.cpp
  src/world/LevelBase.cpp
  src/world/Barrier.cpp
  src/world/LevelSwitcherManager.cpp
  src/world/MusicDirector.cpp
  src/world/PlayerWaitArea.cpp
  src/world/Portals.cpp
  src/world/SceneLoader.cpp
)
