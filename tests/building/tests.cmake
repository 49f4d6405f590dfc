bonecall_add_test_executable(building_tests SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ConstructionTest.cpp
)
