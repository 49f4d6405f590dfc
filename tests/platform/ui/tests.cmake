bonecall_add_test_executable(platform_ui_tests SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/LayoutTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScreenPlacementTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpriteLibraryTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UiInputTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UiNavigatorTest.cpp
)
