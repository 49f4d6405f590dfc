bonecall_add_test_executable(scenario_tests SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/LevelTripTest.cpp
)
