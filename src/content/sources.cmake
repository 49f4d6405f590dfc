list(APPEND BONECALL_GAME_SOURCES
  src/content/DeveloperKeys.cpp
  src/content/Gallery.cpp
  src/content/GameScene.cpp
  src/content/HeroPrefab.cpp
  src/content/Levels.cpp
  src/content/Scenes.cpp
)
