bonecall_add_test_executable(platform_input_tests SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/InputDriverTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KeyMapTest.cpp
)
