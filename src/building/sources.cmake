list(APPEND BONECALL_GAME_SOURCES
  src/building/Construction.cpp
)
