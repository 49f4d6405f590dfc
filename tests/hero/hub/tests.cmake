bonecall_add_test_executable(hero_hub_tests SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/HubTest.cpp
)
