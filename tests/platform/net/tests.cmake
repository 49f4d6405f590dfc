bonecall_add_test_executable(platform_net_tests SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/DateTimeTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UdpSocketTest.cpp
)
