bonecall_add_test_executable(necromancy_tests SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NecroficationTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlayerSummonedManagerTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShowcaseTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SummonedUnitTest.cpp
)
