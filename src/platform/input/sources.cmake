list(APPEND BONECALL_PLATFORM_SOURCES
  src/platform/input/Input.cpp
  src/platform/input/InputDriver.cpp
  src/platform/input/KeyMap.cpp
)
