# Resources: deposits, pickups, magnets and loot drops.
list(APPEND BONECALL_GAME_SOURCES
  src/resources/CollectableUnitBase.cpp
  src/resources/DepositRegistry.cpp
  src/resources/HarvestableUnitBase.cpp
  src/resources/LevelResourceDropChance.cpp
  src/resources/Magnet.cpp
  src/resources/PlayerTaker.cpp
  src/resources/ResourceTally.cpp
  src/resources/ResourceUnit.cpp
)
