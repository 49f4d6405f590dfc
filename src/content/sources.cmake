list(APPEND BONECALL_GAME_SOURCES
  src/content/ArenaScene.cpp
  src/content/DeveloperKeys.cpp
  src/content/Gallery.cpp
  src/content/GameScene.cpp
  src/content/HeroClips.cpp
  src/content/HeroPrefab.cpp
  src/content/HumanoidRig.cpp
  src/content/Icons.cpp
  src/content/Layers.cpp
  src/content/Levels.cpp
  src/content/Passage.cpp
  src/content/PassPilot.cpp
  src/content/Parts.cpp
  src/content/ResourcePrefabs.cpp
  src/content/SceneKit.cpp
  src/content/SettingsHud.cpp
  src/content/Scenes.cpp
  src/content/ShowcaseScene.cpp
  src/content/Wardrobe.cpp
)
# Enemy kinds, the hero's weapons and the development fight.
list(APPEND BONECALL_GAME_SOURCES
  src/content/EnemyClips.cpp
  src/content/EnemyGear.cpp
  src/content/EnemyLooseGear.cpp
  src/content/EnemyPrefabs.cpp
  src/content/FightScene.cpp
  src/content/MinionClips.cpp
  src/content/MinionPrefabs.cpp
  src/content/Weapons.cpp
)
# Network time, the time label and the start-up components.
list(APPEND BONECALL_GAME_SOURCES
  src/content/Services.cpp
)
