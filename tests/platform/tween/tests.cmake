bonecall_add_test_executable(platform_tween_tests SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/TweenTest.cpp
)
