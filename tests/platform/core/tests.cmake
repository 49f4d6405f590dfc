bonecall_add_test_executable(platform_core_tests SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/AllocatorTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EngineTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LifecycleTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MathTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RoutineTest.cpp
)
if(BONECALL_USES_MIMALLOC)
  target_compile_definitions(platform_core_tests PRIVATE BONECALL_USES_MIMALLOC)
endif()
