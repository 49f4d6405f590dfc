list(APPEND BONECALL_GAME_SOURCES
  src/services/FeedBackAutoInitializer.cpp
  src/services/GAInstance.cpp
  src/services/NtpDate.cpp
  src/services/ProgressBarAutoSerializer.cpp
  src/services/TimeManager.cpp
)
