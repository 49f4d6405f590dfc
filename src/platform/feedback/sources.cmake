list(APPEND BONECALL_PLATFORM_SOURCES
  src/platform/feedback/FeedbackPlayer.cpp
  src/platform/feedback/Haptics.cpp
)
