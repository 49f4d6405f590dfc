bonecall_add_test_executable(platform_audio_tests SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/AudioTest.cpp
)
