bonecall_add_test_executable(platform_camera_tests SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/CameraBrainTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OcclusionFaderTest.cpp
)
