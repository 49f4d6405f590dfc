list(APPEND BONECALL_PLATFORM_SOURCES
  src/platform/storage/DataFolder.cpp
  src/platform/storage/PersistentData.cpp
  src/platform/storage/Preferences.cpp
  src/platform/storage/SaveFile.cpp
  src/platform/storage/SaveRoot.cpp
  src/platform/storage/SaveStore.cpp
)
