bonecall_add_test_executable(persistence_tests SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/SaveManagerTest.cpp
)
