list(APPEND BONECALL_PLATFORM_SOURCES
  src/platform/app/App.cpp
  src/platform/app/Autopilot.cpp
  src/platform/app/CommandLine.cpp
  src/platform/app/CrashLog.cpp
  src/platform/app/FramePacing.cpp
  src/platform/app/FrameTimeStats.cpp
  src/platform/app/QualityChooser.cpp
  src/platform/app/Replay.cpp
  src/platform/app/UrlOpener.cpp
)
