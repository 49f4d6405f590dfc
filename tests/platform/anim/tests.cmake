bonecall_add_test_executable(platform_anim_tests SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/AnimationClipTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AnimatorCullingTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AnimatorTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AnimationTest.cpp
)
