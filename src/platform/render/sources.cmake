list(APPEND BONECALL_RENDER_SOURCES
  src/platform/render/AudioDevice.cpp
  src/platform/render/SdlInput.cpp
)
