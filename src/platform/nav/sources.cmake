list(APPEND BONECALL_PLATFORM_SOURCES
  src/platform/nav/NavMesh.cpp
  src/platform/nav/NavMeshAgent.cpp
  src/platform/nav/NavMeshObstacle.cpp
  src/platform/nav/NavMeshSource.cpp
  src/platform/nav/NavCrowd.cpp
  src/platform/nav/NavPlanner.cpp
  src/platform/nav/NavTiles.cpp
  src/platform/nav/NavWorld.cpp
)
