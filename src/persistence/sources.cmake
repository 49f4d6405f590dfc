list(APPEND BONECALL_GAME_SOURCES
  src/persistence/SaveManager.cpp
)
