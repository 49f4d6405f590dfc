list(APPEND BONECALL_GAME_SOURCES
  src/ui/CanvasesManager.cpp
)
