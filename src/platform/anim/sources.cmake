list(APPEND BONECALL_PLATFORM_SOURCES
  src/platform/anim/AnimationClip.cpp
  src/platform/anim/AnimatorController.cpp
  src/platform/anim/Animator.cpp
  src/platform/anim/Animation.cpp
  src/platform/anim/AnimationSystem.cpp
  src/platform/anim/RigLayer.cpp
)
