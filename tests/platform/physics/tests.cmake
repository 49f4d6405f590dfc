bonecall_add_test_executable(platform_physics_tests SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/TriggerTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RigidbodyTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CharacterControllerTest.cpp
)
