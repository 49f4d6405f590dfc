bonecall_add_test_executable(ui_tests SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/CameraManagerTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CanvasesManagerTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HitReadoutTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SettingsMenuTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ToCameraRotatorTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WardrobeTest.cpp
)
