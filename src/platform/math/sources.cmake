list(APPEND BONECALL_PLATFORM_SOURCES
  src/platform/math/Math.cpp
)
