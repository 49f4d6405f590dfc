bonecall_add_test_executable(world_tests SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ArenaTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BarrierTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LevelSwitcherManagerTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlayerWaitAreaTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PortalTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SceneLoaderTest.cpp
)
