list(APPEND BONECALL_PLATFORM_SOURCES
  src/platform/tween/Tween.cpp
)
