list(APPEND BONECALL_GAME_SOURCES
  src/ui/CameraManager.cpp
  src/ui/CanvasesManager.cpp
  src/ui/ToCameraRotator.cpp
)
