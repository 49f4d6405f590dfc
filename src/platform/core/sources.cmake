list(APPEND BONECALL_PLATFORM_SOURCES
  src/platform/core/Component.cpp
  src/platform/core/Debug.cpp
  src/platform/core/Engine.cpp
  src/platform/core/GameObject.cpp
  src/platform/core/Prefab.cpp
  src/platform/core/Random.cpp
  src/platform/core/RoutineService.cpp
  src/platform/core/Scene.cpp
  src/platform/core/SceneManager.cpp
  src/platform/core/Time.cpp
  src/platform/core/Transform.cpp
)
