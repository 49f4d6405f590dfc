bonecall_add_test_executable(platform_feedback_tests SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/FeedbackPlayerTest.cpp
)
