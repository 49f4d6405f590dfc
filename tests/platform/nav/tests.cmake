bonecall_add_test_executable(platform_nav_tests SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NavMeshAgentTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NavMeshObstacleTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NavMeshTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NavWorldTest.cpp
)
