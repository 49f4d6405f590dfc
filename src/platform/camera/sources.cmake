list(APPEND BONECALL_PLATFORM_SOURCES
  src/platform/camera/CameraBrain.cpp
  src/platform/camera/FadingOccluder.cpp
  src/platform/camera/FollowCamera.cpp
  src/platform/camera/OcclusionFader.cpp
  src/platform/camera/VirtualCamera.cpp
)
