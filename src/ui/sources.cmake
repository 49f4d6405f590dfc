list(APPEND BONECALL_GAME_SOURCES
  src/ui/CameraManager.cpp
  src/ui/CanvasesManager.cpp
  src/ui/DamageNumbers.cpp
  src/ui/InventoryBlockSection.cpp
  src/ui/InventoryChest.cpp
  src/ui/InventoryEquipmentManager.cpp
  src/ui/InventoryTeleportationModule.cpp
  src/ui/SettingsMenu.cpp
  src/ui/ToCameraRotator.cpp
  src/ui/UiFadeIn.cpp
)
