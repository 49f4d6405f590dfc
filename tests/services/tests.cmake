bonecall_add_test_executable(services_tests SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ChronyServerTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NtpDateTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StartupComponentsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TimeManagerTest.cpp
)
